// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the game folders (menus, play, parents) and the input adapters may ask
// of each other: small interfaces of verbs, each implemented by the subsystem
// that owns the objects concerned and handed to its callers by the shell,
// which wires the game. No caller writes another's fields or tweens another's
// objects.
#include <string>
#include <vector>

#include "catalogue/scene_catalogue.h"
#include "core/screen_flow.h"

namespace tb {

// The play scene.
class SceneControl {
public:
    // Opens the scene: the shared state, the white cover, the game music.
    virtual void openScene(const SceneRecord& scene) = 0;
    virtual bool isOpen() const = 0;
    // The back and undo keys in a scene; true when handled.
    virtual bool backKeyPressed() = 0;
    virtual bool undoKeyPressed() = 0;

protected:
    ~SceneControl() = default;
};

struct KeptPictures {
    std::string folder;              // where they went
    std::vector<std::string> files;  // one a scene with stickers
    bool failed = false;             // the folder could not be made or a picture written
};

// The scenes drawn from their saved layouts, for the parents' "Save pictures".
class ScenePictureKeeper {
public:
    // Draws and keeps each scene with stickers in `folder` (made if missing).
    virtual KeptPictures keepScenePictures(const std::string& folder) = 0;

protected:
    ~ScenePictureKeeper() = default;
};

// The parental gate.
class GateControl {
public:
    // A typed digit; true when the gate took it.
    virtual bool typeDigit(int digit) = 0;

protected:
    ~GateControl() = default;
};

// The title screen, as the gate sees it.
class GateTargets {
public:
    // Runs what the gate was opened for, once it has been passed.
    virtual void goToScene(GateTarget target) = 0;

protected:
    ~GateTargets() = default;
};

// The girl of the title, who also tells a scene's intro.
class IntroCharacter {
public:
    // She rises at `x`.
    virtual void startCharAnim(double x) = 0;
    // She leaves: "down" or "fade".
    virtual void removeCharAnim(const std::string& mode) = 0;

protected:
    ~IntroCharacter() = default;
};

// The scene carousel, as the play scene and the gate see it.
class CarouselControl {
public:
    // Takes the carousel down (a scene covers it).
    virtual void unload() = 0;
    // The card at `index`, faded out while the gate asked, fades back in.
    virtual void fadeInCard(int index) = 0;

protected:
    ~CarouselControl() = default;
};

// The title's sky and ground, which a scene's picture covers.
class BackdropControl {
public:
    // The backdrop's pictures are set aside while a scene covers them.
    virtual void setAsideUnderScene() = 0;

protected:
    ~BackdropControl() = default;
};

// The store links of the rate reminder.
class StoreLinks {
public:
    virtual void openAppStoreURL(const std::string& storeURL) = 0;

protected:
    ~StoreLinks() = default;
};

}  // namespace tb
