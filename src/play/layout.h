// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Each scene keeps its arrangement of stickers: written into its layout slot
// whenever the arrangement settles, and recreated when the scene opens.
#include "core/app.h"
#include "play/placed_sticker.h"
#include "play/undo_history.h"

namespace tb {

class PlayScene;

class StickerLayout {
public:
    StickerLayout(App& app, PlayScene& scene) : app_(app), scene_(scene) {}

    // Rewrites the open scene's slot from the placed stickers and saves all
    // files; does nothing while a sticker's motion or spin runs (its end
    // saves). Stickers are written at their rest poses.
    void saveStickers();
    // Recreates the stickers of the open scene's slot into placedStickersGroup.
    void recreateSavedStickers();
    // Puts back an earlier arrangement of the scene in place of its stickers
    // (none may be held or animating) and saves it.
    void restore(const Arrangement& arrangement);
    // The placed stickers' saved forms, in list order.
    Arrangement placedArrangement() const;
    // Forgets what the last scene kept (teardown).
    void clear() { unknownEntries_.clear(); }

    // The saved form of a placed sticker: its rest pose, never a pose of
    // the moment (an animation or a tween under way).
    static LayoutEntry entryFor(const PlacedSticker& s);

private:
    // Recreates one saved sticker into placedStickersGroup; false when the
    // catalogue lacks it.
    bool recreate(const LayoutEntry& entry);

    App& app_;
    PlayScene& scene_;
    // Entries whose sticker the catalogue lacks: kept in the file, not shown.
    std::vector<LayoutEntry> unknownEntries_;
};

}  // namespace tb
