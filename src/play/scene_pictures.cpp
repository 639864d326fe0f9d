// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/scene_pictures.h"

#include <cmath>
#include <filesystem>

#include "platform/pictures_folder.h"
#include "platform/render/scene_renderer.h"
#include "play/placed_sticker.h"
#include "play/screen_sides.h"

namespace tb {

// Turns saved sticker layouts into PNG files without opening a scene. keepScenePictures walks the
// catalogue and, for each scene whose slot holds entries, has drawSceneFromLayout build a
// temporary group, captures it, destroys it and writes the result under a name made by fileStem. A
// scene that can't be captured or written sets the failed flag and the loop goes on, so one result
// can carry both files and a failure.
Obj drawSceneFromLayout(App& app, const SceneRecord& scene) {
    const ScreenMetrics& s = app.screen;
    Obj drawing = newGroup();
    drawing->name = "scenePicture";
    Obj background = newImage(app.asset("Images/UI/scene" + std::to_string(scene.imageID) + "BG.png"), 700, 384);
    background->x = s.halfW;
    background->y = s.halfH;
    drawing->insert(background);
    // Has to follow the insert: the sides go into the background's parent group, and without a
    // parent none are made.
    addMirroredSides(background, s);
    for (const LayoutEntry& entry : app.saved.stickerSavedData.slot(scene.id)) {
        const StickerRecord* record = app.stickerDetails.find(entry.setID, entry.stickerID);
        if (!record) continue;  // kept in the file, not shown: as the scene does
        auto sticker = makePlacedSticker(app, *record, entry.setID, entry.stickerID, entry.x.value_or(s.halfW),
                                         entry.y.value_or(s.halfH));
        sticker->image->rotation = entry.rotation;
        sticker->image->xScale = entry.scale;
        // A negative scale means a mirrored sticker: -1.5 gives xScale -1.5 and yScale 1.5,
        // flipped sideways but not upside down.
        sticker->image->yScale = std::abs(entry.scale);
        drawing->insert(sticker->image);
    }
    return drawing;
}

namespace {

// A title as a file name: letters, digits, spaces and a few marks.
std::string fileStem(const SceneRecord& scene) {
    std::string stem;
    for (char c : scene.text1)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '\'' || c == '-') stem += c;
    return stem.empty() ? "Scene " + std::to_string(scene.id) : stem;
}

}  // namespace

KeptPictures keepScenePictures(App& app, const std::string& folder) {
    KeptPictures kept{folder, {}, false};
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The folder itself is checked, not the error code, so one that already existed passes.
    if (!std::filesystem::is_directory(folder, ec)) {
        kept.failed = true;
        return kept;
    }
    for (const SceneRecord& scene : app.menuDetails.scenes()) {
        if (app.saved.stickerSavedData.slot(scene.id).empty()) continue;
        Obj drawing = drawSceneFromLayout(app, scene);
        auto picture = app.platform.backend().capture(*drawing);
        drawing->destroy();
        const std::string file = picture ? keepPicture(folder, fileStem(scene), [&](const std::string& path) {
            return savePng(*picture, path);
        }) : "";
        if (file.empty()) kept.failed = true;
        else kept.files.push_back(file);
    }
    return kept;
}

}  // namespace tb
