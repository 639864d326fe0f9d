// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The bar's undo control: brings back the scene's arrangement from before
// its last change (a drop on the tray, a clear-all, a move, turn, resize,
// mirror or lock), one change a press, as far back as the history keeps
// while the scene is open. Ctrl+Z presses it from the desktop keyboard. Its
// arrow is dimmed while there is nothing to undo.
#include "core/app.h"
#include "platform/display.h"
#include "play/undo_history.h"

namespace tb {

class PlayScene;

class UndoControl {
public:
    UndoControl(App& app, PlayScene& scene) : app_(app), scene_(scene) {}

    // The hit area "undo" and its arrow "undoIcon" at x on the bar (first loading slice).
    void build(double x);
    void destroy();
    void raise();
    // Fades the arrow in as the scene is revealed, dimmed or not.
    void reveal(double ms);
    void attach(const TouchListener& uiTouched);
    void detach();

    // The history starts from the arrangement the scene opened with.
    void opened();
    // The scene's arrangement was written (the layout calls this).
    void written(const Arrangement& placed);
    // Each frame: the arrow follows whether there is anything to undo.
    void refresh();

    // A press on the control (the bar's handler has played the click).
    void pressed();
    // Ctrl+Z: a press, taken only while the bar takes presses. True when taken.
    bool keyPressed();

    // Right end of the arrow as drawn (the sticker's name stays right of it).
    double iconRight() const;

    Obj hitArea, icon;
    UndoHistory history;

private:
    bool available() const;
    double lookAlpha() const { return enabled_ ? 1 : kDimmed; }
    static constexpr double kDimmed = 0.35;

    App& app_;
    PlayScene& scene_;
    bool enabled_ = false;
    bool revealed_ = false;
};

}  // namespace tb
