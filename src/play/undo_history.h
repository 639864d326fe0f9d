// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The arrangements an open scene had before its last changes, newest last,
// so the undo control can bring them back one at a time.
#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "save/layout_slots.h"

namespace tb {

using Arrangement = std::vector<LayoutEntry>;

class UndoHistory {
public:
    // How many earlier arrangements are kept; older ones are forgotten.
    static constexpr size_t kDepth = 50;

    // Starts over from the arrangement the scene opened with.
    void reset(Arrangement opened);
    // The arrangement was written: the one written before it becomes the
    // next to come back, unless nothing changed.
    void written(const Arrangement& now);
    // Whether an undo would change anything, given the arrangement now
    // (which may hold a change not written yet: a sticker still shrinking
    // away, a drop held back by an animation).
    bool canUndo(const Arrangement& now) const;
    // The arrangement an undo goes back to, taken off the history: the last
    // one written when `now` differs from it, else the one before that.
    std::optional<Arrangement> takeUndo(const Arrangement& now);
    size_t depth() const { return earlier_.size(); }

private:
    Arrangement lastWritten_;
    std::deque<Arrangement> earlier_;
};

}  // namespace tb
