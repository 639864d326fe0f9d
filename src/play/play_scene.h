// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The play scene: built in two slices around a short intro (the girl beside a
// speech bubble with the scene's lines and voice), revealed with its controls
// attached, and torn down when the child leaves for the carousel.
#include <functional>
#include <vector>

#include "catalogue/scene_catalogue.h"
#include "core/app.h"
#include "core/verbs.h"
#include "platform/tweens.h"
#include "play/clear_all_popup.h"
#include "play/layout.h"
#include "play/lock_badges.h"
#include "play/placed_sticker.h"
#include "play/pull_hint.h"
#include "play/sticker_animations.h"
#include "play/sticker_lock.h"
#include "play/sticker_touch.h"
#include "play/tray.h"
#include "play/two_finger.h"
#include "play/undo_control.h"

namespace tb {

// A control of the top bar: an invisible hit area carrying the name, and the
// icon drawn over it.
struct BarControl {
    Obj hitArea;
    Obj icon;
};

class Particles;

// What the play scene asks of the menu side it covers.
struct MenuSide {
    CarouselControl& carousel;
    IntroCharacter& girl;
    BackdropControl& backdrop;
};

class PlayScene final : public SceneControl, public ScenePictureKeeper {
public:
    PlayScene(App& app, Particles& particles, MenuSide menus)
        : tray(app, *this),
          touch(app, *this),
          layout(app, *this),
          animations(app, *this, particles),
          lock(app, *this),
          clearAll(app, *this, particles),
          twoFinger(app, *this),
          badges(app),
          hint(app, *this),
          undo(app, *this),
          app_(app),
          particles_(particles),
          menus_(menus) {}

    // Builds the intro's speech bubble and its three lines, transparent.
    // Once, at start-up.
    void loadIntroImages();
    // Opens `scene`, the one way in for every caller: its id, picture and
    // title go into level, imageID, imageDesc and currentLevel, the state
    // becomes "game", the white cover bgWhite fades in over the screen and the
    // title music fades out; once the cover is opaque, loadGame builds the
    // scene under it.
    void openScene(const SceneRecord& scene) override;
    // Opens the scene named by level, imageID and currentLevel under the
    // white cover bgWhite, which is already opaque.
    void loadGame();
    // The back control: the controls stop, the white cover fades in, and
    // once it is opaque the scene is torn down.
    void backPressed();
    // A key standing in for the back control: a press on it, taken only
    // while the bar takes presses. True when it was taken.
    bool backKeyPressed() override;
    bool undoKeyPressed() override { return undo.keyPressed(); }
    // Tears the scene down and hands over through returnTo.
    void removeGame();
    // Where the child goes once the scene is torn down; the shell sets it.
    std::function<void()> returnTo;
    // Whether the scene still runs something every frame (its loading or
    // its sticker watcher).
    bool watchingFrames() const { return loadingWatcher_ != 0 || positionWatcher_ != 0; }

    // Scene-wide values (read by the tray, touch and transform rules).
    std::vector<double> tabPositions;
    double gameUIBarOffsetX = 9;
    double gameUIBarHeight = 21;
    double rotationRate = 1.5;
    double scaleRate = 1.0025;
    double stickersSpacing = 5;
    int currentTab = 1;  // 0: none (the tray is hidden)
    int prevTab = 1;     // 0: category tracking is off
    int selectedSticker = 0;
    bool trayVisible = false;
    bool closeButtonPressed = false;
    bool gameLoaded = false, gameLoadedTwo = false, gameStart = false;
    bool isOpen() const override { return static_cast<bool>(gameBG); }
    // How long the last opening's two loading slices took, in ms (for the benchmark).
    double firstSliceMs = 0, secondSliceMs = 0;

    // Objects of the scene.
    Obj gameBG;
    Obj trayRim, gameTray, rimLine;
    // Mirrored beside the background and the rim on screens wider than them.
    std::vector<Obj> gameBGSides, trayRimSides;
    Obj gameUIBar;
    BarControl backControl, eraseControl, rotationControl;
    Obj rotationOnIcon, rotationOffIcon;
    Obj screenCapture;
    Obj speechBubble;  // the intro's, with its three lines
    Obj line1, line2, line3;

    Obj lockText;  // name of the sticker last picked up or placed
    PlacedSticker* lockTextSelected = nullptr;

    StickerTray tray;
    StickerTouch touch;
    StickerLayout layout;
    StickerAnimations animations;
    StickerLock lock;
    ClearAllPopup clearAll;
    TwoFingerTransform twoFinger;
    LockBadges badges;
    PullHint hint;
    UndoControl undo;
    PlacedStickers uiStickersPlaced;  // save order; the last is drawn on top

    // The bar's touch handler, shared by every bar hit area. No control
    // consumes a touch: it goes on to every control beneath and then to the
    // play area.
    void uiTouched(const TouchEvent& event);
    bool barActive() const;
    // The rotation switch: turns two-finger turning on or off, remembered.
    void toggleRotation();
    // A first finger lifted with no sticker held: if it came down and went up
    // on the same tray sticker, that sticker wiggles and says its name.
    void trayTapped(double downX, double downY, double upX, double upY);
    // The sticker the first finger holds, or null.
    PlacedSticker* heldSticker();
    void establishLayerOrder();
    // The pictures that take the play area's touches: the background and its sides.
    std::vector<Obj> playArea() const;

    // Name label and lock icons for the held sticker (null: none).
    void setNameLabel(PlacedSticker* sticker);
    void showLockIconFor(PlacedSticker* sticker);
    bool lockIconShowing() const { return lock.iconShowing(); }

    // The three-second hold (the lock) and the animations.
    void startHold(PlacedSticker& sticker) { lock.startHold(sticker); }
    void cancelHold() { lock.cancelHold(); }
    void cancelHoldTimer() { lock.cancelHoldTimer(); }
    void hideHoldRing() { lock.hideRing(); }
    bool popRunning() const { return lock.popRunning(); }
    void resetStickerAnim(PlacedSticker& sticker);
    void animateStartSticker(PlacedSticker& sticker, const TouchEvent& release);
    KeptPictures keepScenePictures(const std::string& folder) override;
    int animationRequests = 0;  // taps that asked for an animation

private:
    void loadGameItems();
    void loadGameItemsTwo();
    void checkItemsLoading();
    void introAnim();
    void endIntro();
    void sceneReady();
    void buildNameLabel();
    void fitNameLabel();
    void destroyPlacedStickers();

    void setSceneValues();
    void buildBackgroundAndTray();
    void buildTopBar();
    void buildBarControls();
    void placeStrip();
    void ensureLayoutSlot();
    void placeIntroLines(const struct SceneRecord& scene);
    void measureIntroAhead(const struct SceneRecord& scene);
    void positionStickers(const FrameEvent& event);
    BarControl makeBarControl(const std::string& name, const std::string& iconPath, double x);
    Obj activeRotationIcon() const;
    void destroySceneObjects();
    void detachWheel();
    Obj newWhiteCover();

    App& app_;
    Particles& particles_;
    MenuSide menus_;
    ListenerId loadingWatcher_ = 0;
    ListenerId positionWatcher_ = 0;
    ListenerId wheelListener_ = 0;
    std::vector<TimerId> sceneTimers_;
};

}  // namespace tb
