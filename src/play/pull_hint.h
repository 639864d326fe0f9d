// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The first-run hint: until a child has placed a first sticker in any scene,
// a hand ("pullHint") shows the pull-down gesture out of the tray after a few
// idle seconds. Any touch hides it and starts the wait again; the first
// sticker pulled out ends it for good. The count of stickers placed is kept
// in the saved record as "stickersPlaced".
#include "core/app.h"
#include "platform/timers.h"

namespace tb {

class PlayScene;

class PullHint {
public:
    PullHint(App& app, PlayScene& scene) : app_(app), scene_(scene) {}

    // The scene is ready for play: the wait starts, if the hint is still wanted.
    void start();
    // Every touch of the play area.
    void touched();
    // A sticker came out of the tray: counted, and the hint ends.
    void stickerPlaced();
    // Teardown.
    void destroy();

    // Whether a child has placed a sticker: the count, or, in records from
    // before it was kept, any sticker in any scene's layout.
    static bool placedBefore(const SavedRecords& saved);

    static constexpr double kIdleMs = 4000;
    Obj hand;

private:
    void wait();
    void show();
    void gesture();
    void hide();
    App& app_;
    PlayScene& scene_;
    bool wanted_ = false;
    TimerId timer_ = 0;
};

}  // namespace tb
