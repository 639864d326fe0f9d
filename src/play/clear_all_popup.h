// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The erase control's "Clear all stickers?" popup: built the first time it
// opens, YES clears the scene, NO or a touch outside its box closes it; it is
// destroyed once it has faded out after closing.
#include <vector>

#include "core/app.h"
#include "platform/timers.h"
#include "platform/tweens.h"

namespace tb {

class Particles;
class PlayScene;

class ClearAllPopup {
public:
    ClearAllPopup(App& app, PlayScene& scene, Particles& particles)
        : app_(app), scene_(scene), particles_(particles) {}

    // The erase control: asks only while a sticker is placed.
    void erasePressed();
    void initConfirmationPopup();
    void openConfirmationPopup();
    void closeConfirmationPopup();
    bool confirmationPopupTouched(const TouchEvent& event);
    // Clears every placed sticker and particle and empties the saved slot.
    void deleteStickers();
    // Teardown: the popup, its fade and its timers.
    void destroy();

    Obj confirmationGroup;
    Obj backdrop, yesButton, noButton;

private:
    Obj addImage(const std::string& path, double w, double h, double x, double y);
    Obj addText(const std::string& text, double size, double x, double y);
    void setHandlers(bool attached);
    void later(double ms, std::function<void()> fn);

    App& app_;
    PlayScene& scene_;
    Particles& particles_;
    TweenId fade_ = 0;
    std::vector<TimerId> timers_;
};

}  // namespace tb
