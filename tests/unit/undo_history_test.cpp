// SPDX-License-Identifier: GPL-2.0-or-later
// The undo history: which arrangement each undo brings back.
#include <gtest/gtest.h>

#include "play/undo_history.h"

namespace tb {
namespace {

// An arrangement of one sticker at x (none for x < 0).
Arrangement at(double x) {
    if (x < 0) return {};
    LayoutEntry e;
    e.setID = 2;
    e.stickerID = 4;
    e.x = x;
    e.y = 200;
    return {e};
}

TEST(UndoHistory, GoesBackOneWrittenChangeAtATimeAndSkipsWritesThatChangeNothing) {
    UndoHistory h;
    h.reset(at(100));
    EXPECT_FALSE(h.canUndo(at(100))) << "nothing to undo in a scene just opened";
    EXPECT_FALSE(h.takeUndo(at(100)));
    for (double x : {200.0, 200.0, 300.0, -1.0}) h.written(at(x));  // the second 200 changed nothing
    EXPECT_EQ(h.depth(), 3u);
    EXPECT_EQ(h.takeUndo(at(-1)), at(300));
    EXPECT_EQ(h.takeUndo(at(300)), at(200));
    EXPECT_EQ(h.takeUndo(at(200)), at(100));
    EXPECT_FALSE(h.canUndo(at(100)));
}

TEST(UndoHistory, AChangeNotYetWrittenIsUndoneFirst) {
    UndoHistory h;
    h.reset(at(100));
    h.written(at(200));
    // A sticker still shrinking away after a drop on the tray: gone from the list, not written yet.
    ASSERT_TRUE(h.canUndo(at(-1)));
    EXPECT_EQ(h.takeUndo(at(-1)), at(200));
    EXPECT_EQ(h.depth(), 1u) << "the written history is untouched";
    EXPECT_EQ(h.takeUndo(at(200)), at(100));
}

TEST(UndoHistory, KeepsTheLatestChangesUpToItsDepth) {
    UndoHistory h;
    h.reset(at(0));
    const int changes = static_cast<int>(UndoHistory::kDepth) + 5;
    for (int i = 1; i <= changes; ++i) h.written(at(i));
    EXPECT_EQ(h.depth(), UndoHistory::kDepth);
    Arrangement now = at(changes);
    int undone = 0;
    while (auto earlier = h.takeUndo(now)) {
        now = *earlier;
        ++undone;
    }
    EXPECT_EQ(undone, static_cast<int>(UndoHistory::kDepth));
    EXPECT_EQ(now, at(changes - static_cast<int>(UndoHistory::kDepth))) << "the oldest changes are forgotten";
}

}  // namespace
}  // namespace tb
