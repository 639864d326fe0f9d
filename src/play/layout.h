#pragma once
// Each scene keeps its arrangement of stickers: written into its layout slot
// whenever the arrangement settles, and recreated when the scene opens.
#include "play/placed_sticker.h"
#include "shell/app.h"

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
    // Forgets what the last scene kept (teardown).
    void clear() { unknownEntries_ = nlohmann::json::array(); }

    // A layout entry as the saved file holds it.
    static nlohmann::json entryFor(const PlacedSticker& s);

private:
    nlohmann::json* slot();
    App& app_;
    PlayScene& scene_;
    // Entries whose sticker the catalogue lacks: kept in the file, not shown.
    nlohmann::json unknownEntries_ = nlohmann::json::array();
};

}  // namespace tb
