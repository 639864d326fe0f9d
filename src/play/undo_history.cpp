// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/undo_history.h"

#include <utility>

namespace tb {

// Keeps the last written arrangement apart from the older ones, so an undo first drops an
// unwritten change and then steps back through the deque.
void UndoHistory::reset(Arrangement opened) {
    lastWritten_ = std::move(opened);
    earlier_.clear();
}

void UndoHistory::written(const Arrangement& now) {
    if (now == lastWritten_) return;
    earlier_.push_back(std::move(lastWritten_));
    if (earlier_.size() > kDepth) earlier_.pop_front();
    lastWritten_ = now;
}

bool UndoHistory::canUndo(const Arrangement& now) const { return now != lastWritten_ || !earlier_.empty(); }

std::optional<Arrangement> UndoHistory::takeUndo(const Arrangement& now) {
    if (now != lastWritten_) return lastWritten_;
    if (earlier_.empty()) return std::nullopt;
    // It becomes the last written one, so writing it back from the scene adds no new step.
    lastWritten_ = std::move(earlier_.back());
    earlier_.pop_back();
    return lastWritten_;
}

}  // namespace tb
