// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The parents' "Save pictures": every scene that holds stickers drawn from
// its saved layout, as the screen shows it (its picture and stickers, no bar,
// tray or intro), and kept as a PNG in the pictures folder.
#include <string>
#include <vector>

#include "catalogue/scene_catalogue.h"
#include "core/app.h"
#include "core/verbs.h"

namespace tb {

// A group holding the scene's picture (carried to the edges of a wide
// screen) and the stickers of its layout slot at their saved poses, in the
// order they are drawn in the scene; not in the stage.
Obj drawSceneFromLayout(App& app, const SceneRecord& scene);

// Draws and keeps each scene with stickers in `folder` (made if missing),
// named by the scene's title, never over an earlier picture.
KeptPictures keepScenePictures(App& app, const std::string& folder);

}  // namespace tb
