// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/play_scene.h"

#include <algorithm>
#include <chrono>

#include "particles/particles.h"
#include "play/bar_parts.h"
#include "play/intro_places.h"
#include "play/scene_pictures.h"
#include "play/screen_sides.h"
#include "play/sticker_wiggle.h"

namespace tb {

namespace {

constexpr double kCoverFadeMs = 700;
// The back control's cover is drawn opaque for a frame before the teardown.
constexpr double kUnderCoverDelayMs = 1;
constexpr double kCoverWidth = 900, kCoverHeight = 384;
// The intro voice must end before the tray opens (voice delay to later lines,
// the scene's message time and the reveal); content/sound/intro_timing.py
// holds the same times, so the pack check can fit each voice into its window.
constexpr double kRevealMs = 700;
constexpr double kBubbleFadeMs = 600;
constexpr double kLineFadeMs = 1200;
constexpr double kVoiceDelayMs = 200;
constexpr double kLaterLinesDelayMs = 1300;
constexpr double kBarAlpha = 0.75;
constexpr double kBubbleAlpha = 0.9;
constexpr double kTrayMaskWidth = 1400, kTrayMaskHeight = 141;
constexpr double kFirstBarRectWidth = 1324, kSecondBarRectWidth = 156, kSecondBarRectOffset = 780;
const Color kBarColour = Color::rgb255(34, 52, 74);
constexpr double kNameSize = 14;
constexpr double kNameMargin = 4;  // between the name label and the controls beside it
// While the cover fades in, the intro's lines are measured this far apart,
// one in a frame.
constexpr double kIntroMeasureSpacingMs = 50;
constexpr double kIntroTextSize = 30;
constexpr double kIntroWrapWidth = 512;
const Color kIntroTextColour = Color::rgb255(64, 64, 64);

}  // namespace

Obj PlayScene::newWhiteCover() {
    Obj cover = newRect(std::max(kCoverWidth, app_.screen.visibleWidth), kCoverHeight, {1, 1, 1, 1});
    cover->name = "bgWhite";
    cover->x = app_.screen.halfW;
    cover->y = app_.screen.halfH;
    cover->alpha = 0;
    app_.platform.stage->insert(cover);
    return cover;
}

void PlayScene::loadIntroImages() {
    const ScreenMetrics& s = app_.screen;
    speechBubble = newImage(app_.asset("Images/UI/speechBubble.png"), 228, 156);
    speechBubble->name = "speechBubble";
    speechBubble->x = s.halfW;
    speechBubble->y = s.halfH;
    speechBubble->alpha = 0;
    app_.platform.stage->insert(speechBubble);

    const TextStyle style{app_.state.textFont, kIntroTextSize, kIntroTextColour, kIntroWrapWidth, TextAlign::center};
    Obj* lines[] = {&line1, &line2, &line3};
    for (int i = 0; i < 3; ++i) {
        *lines[i] = newText("", style);
        (*lines[i])->name = "line" + std::to_string(i + 1);
        (*lines[i])->alpha = 0;
        app_.layers.instructionsGroup->insert(*lines[i]);
    }
}

KeptPictures PlayScene::keepScenePictures(const std::string& folder) { return tb::keepScenePictures(app_, folder); }

void PlayScene::openScene(const SceneRecord& scene) {
    SharedState& state = app_.state;
    state.level = scene.id;
    state.imageID = scene.imageID;
    state.imageDesc = scene.text1;
    state.currentLevel = scene.id;  // a scene's layout slot is its id
    app_.screens.show(Screen::game, Input::held);
    // The carousel shows no more once the cover is up: the pictures of its
    // items off the screen go at once, the others as the cover hides them.
    app_.platform.setAside(app_.layers.mainContainer);

    // The scene's background, its largest picture, is decoded while the cover fades in.
    app_.platform.prepareImage(app_.asset("Images/UI/scene" + std::to_string(scene.imageID) + "BG.png"));
    // The intro's bubble too, made at start-up (whose pictures wait for it
    // to show when the game opens straight into a scene).
    if (speechBubble) app_.platform.prepareShown(speechBubble);
    Obj cover = newWhiteCover();
    state.bgWhite = cover;
    app_.platform.tweens.to(cover, {.alpha = 1}, kCoverFadeMs, Easing::outExpo, [this] { loadGame(); });
    app_.sound.enterScene();
    measureIntroAhead(scene);
}

// Measuring a text lays it out with its font; done here for the intro's
// lines, the frame that places them (the first loading slice's) only looks
// their sizes up. Nothing is shown or moved.
void PlayScene::measureIntroAhead(const SceneRecord& scene) {
    const std::string texts[] = {scene.line1, scene.line2, scene.line3};
    for (int i = 0; i < 3; ++i) {
        if (texts[i].empty()) continue;
        sceneTimers_.push_back(app_.platform.timers.after((i + 1) * kIntroMeasureSpacingMs, [this, i, text = texts[i]] {
            const Obj lines[] = {line1, line2, line3};
            if (lines[i]) measureText(lines[i]->textStyle(), text);
        }));
    }
}

void PlayScene::loadGame() {
    gameLoaded = false;
    gameLoadedTwo = false;
    gameStart = true;
    loadGameItems();
    if (app_.state.bgWhite) app_.state.bgWhite->toFront();
    // The scene's background covers the title's until the title comes back
    // (backPressed prepares what it shows again).
    menus_.backdrop.setAsideUnderScene();
    if (!loadingWatcher_)
        loadingWatcher_ = app_.platform.events.addFrameListener([this](const FrameEvent&) { checkItemsLoading(); });
}

// ---- First slice ---------------------------------------------------------

void PlayScene::setSceneValues() {
    const ScreenMetrics& s = app_.screen;
    // The tabs stand 40 apart, the first of them 27 beyond the safe right edge.
    tabPositions = {s.safeRightX + 27, s.safeRightX + 67, s.safeRightX + 107, s.safeRightX + 147};
    gameUIBarOffsetX = 9;
    gameUIBarHeight = 21;
    rotationRate = 1.5;
    scaleRate = 1.0025;
    stickersSpacing = 5;
    // A tab chosen in an earlier scene is kept; only 0, no tab yet, becomes 1.
    if (currentTab == 0) currentTab = 1;
    prevTab = currentTab;
    selectedSticker = 0;
    closeButtonPressed = false;
}

namespace {

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void PlayScene::loadGameItems() {
    const auto started = std::chrono::steady_clock::now();
    setSceneValues();
    menus_.carousel.unload();
    tray.updateFavourites();
    app_.saved.save();
    app_.logAnalyticEvent("playScene", {{"scene", app_.state.imageDesc}});
    buildBackgroundAndTray();
    buildTopBar();
    buildBarControls();
    buildNameLabel();
    tray.buildCategoryButtons();
    tray.buildCategorySlots(1, 2);
    placeStrip();
    tray.buildCloseControl();
    ensureLayoutSlot();
    establishLayerOrder();
    gameLoaded = true;
    firstSliceMs = msSince(started);
}

void PlayScene::buildBackgroundAndTray() {
    const ScreenMetrics& s = app_.screen;
    Platform& p = app_.platform;
    gameBG = newImage(app_.asset("Images/UI/scene" + std::to_string(app_.state.imageID) + "BG.png"), 700, 384);
    gameBG->name = "gameBG";
    gameBG->x = s.halfW;
    gameBG->y = s.halfH;
    p.stage->insert(gameBG);
    gameBGSides = addMirroredSides(gameBG, s);

    Obj tray = app_.layers.gameTrayGroup;
    trayRim = newImage(app_.asset("Images/UI/stickerTrayRim.png"), 700, 20);
    trayRim->name = "trayRim";
    trayRim->anchorY = 0;
    trayRim->x = s.halfW;
    trayRim->y = s.screenTopY + 65.12;
    tray->insert(trayRim);
    trayRimSides = addMirroredSides(trayRim, s);

    tray->mask = Mask{app_.asset("Images/UI/stickerTrayMask.png"), kTrayMaskWidth, kTrayMaskHeight, s.halfW, 0};
    p.prepareMask(tray->mask->image);  // read while the intro plays, not in the tray's first frame

    gameTray = newImage(app_.asset("Images/UI/stickerTray.png"), 936, 80);
    gameTray->name = "gameTray";
    gameTray->tint = app_.state.uiRGB;
    gameTray->anchorX = 1;
    gameTray->anchorY = 0;
    gameTray->x = s.screenEdgeX + 210;
    gameTray->y = s.screenTopY - 6.25;
    // Moved right by a category at a time, its left end would come inside a
    // wide screen: it is stretched to reach the edge from the last category.
    gameTray->xScale = scaleToReachLeftEdge(gameTray->width(), tabPositions.back(), s);
    tray->insert(gameTray);

    rimLine = newRect(std::max(700.0, s.visibleWidth), 5, {1, 1, 1, 1});
    rimLine->name = "rimLine";
    rimLine->alpha = 0.75;
    rimLine->anchorY = 0;
    rimLine->x = s.halfW;
    rimLine->y = s.screenTopY + 70.12;
    tray->insert(rimLine);

    tray->y = s.screenTopY - 100;
}

void PlayScene::buildTopBar() {
    const ScreenMetrics& s = app_.screen;
    gameUIBar = newGroup();
    gameUIBar->name = "gameUIBar";
    // Dark, so both the white icons and those in the interface colour read on it.
    Obj left = newRect(kFirstBarRectWidth, gameUIBarHeight, kBarColour);
    left->anchorX = 0;
    left->anchorY = 0;
    Obj right = newRect(kSecondBarRectWidth, gameUIBarHeight, kBarColour);
    right->anchorY = 0;
    // The first rectangle spans 0 to 1324, with its centre at 662. This one is centred at 1442 and
    // spans 1364 to 1520.
    right->x = kFirstBarRectWidth / 2 + kSecondBarRectOffset;  // centres 780 apart
    gameUIBar->insert(left);
    gameUIBar->insert(right);
    const double barRightEnd = right->x + kSecondBarRectWidth / 2;
    // Puts the bar's right end, 1520 within the group, 9 beyond the tray picture's right edge.
    gameUIBar->x = gameTray->x + gameUIBarOffsetX - barRightEnd;
    gameUIBar->y = s.screenTopY;
    gameUIBar->alpha = 0;
    app_.platform.stage->insert(gameUIBar);
}

BarControl PlayScene::makeBarControl(const std::string& name, const std::string& iconPath, double x) {
    BarControl c;
    c.hitArea = bar::newHitArea(app_, name, x);
    // An empty path leaves the icon null. The rotation control uses this, having two icons of its
    // own to switch between.
    if (!iconPath.empty()) c.icon = bar::newIcon(app_, iconPath, name + "Icon", x);
    return c;
}

void PlayScene::buildBarControls() {
    const double left = app_.screen.safeLeftX;
    backControl = makeBarControl("back", "Images/UI/stickerBackButton.png", left + 20);
    eraseControl = makeBarControl("erase", "Images/UI/eraseButton.png", left + 60);
    rotationControl = makeBarControl("rotation", "", left + 100);
    rotationOnIcon = bar::newIcon(app_, "Images/UI/rotationOn.png", "rotationOnIcon", left + 100);
    rotationOffIcon = bar::newIcon(app_, "Images/UI/rotationOff.png", "rotationOffIcon", left + 100);
    lock.build();
    undo.build(lock.lockControl->x + bar::kHitWidth);
}

void PlayScene::buildNameLabel() {
    lockText = newText("", {app_.state.textFont, kNameSize, app_.state.uiRGB, 0, TextAlign::center});
    lockText->name = "lockText";
    lockText->x = app_.screen.halfW;
    lockText->y = app_.screen.safeTopY + bar::kLineY + 1.5;
    app_.platform.stage->insert(lockText);
    lockTextSelected = nullptr;
    tray.lockIconShowing = [this] { return lock.iconShowing(); };
}

void PlayScene::setNameLabel(PlacedSticker* sticker) {
    lockTextSelected = sticker;
    if (!lockText) return;
    const StickerRecord* record = sticker ? app_.stickerDetails.find(sticker->setID, sticker->stickerID) : nullptr;
    lockText->setText(record ? record->desc : "");
    fitNameLabel();
}

// The name stays between the lock control and the close control: moved off
// the centre, and set smaller, as far as a long name needs.
void PlayScene::fitNameLabel() {
    const double left = std::max((lock.lockControl ? lock.lockControl->x : app_.screen.safeLeftX) + bar::kIconWidth / 2,
                                 undo.iconRight());
    const double right = (tray.closeIcon ? tray.closeIcon->x : app_.screen.safeRightX) - bar::kCloseArrowHalfWidth;
    TextStyle style = lockText->textStyle();
    style.size = kNameSize;
    const bar::LabelFit fit = bar::fitBetween(measureText(style, lockText->text()).x, left + kNameMargin,
                                              right - kNameMargin, app_.screen.halfW);
    style.size = kNameSize * fit.scale;
    // Measured sizes do not shrink exactly in proportion: a step smaller until it fits.
    const double gap = right - left - 2 * kNameMargin;
    while (style.size > 1 && measureText(style, lockText->text()).x > gap) style.size -= 0.25;
    lockText->setTextStyle(style);
    lockText->x = fit.x;
}

void PlayScene::showLockIconFor(PlacedSticker* sticker) { lock.showIconFor(sticker); }

PlacedSticker* PlayScene::heldSticker() {
    // selectedSticker counts from 1: 1 is uiStickersPlaced[0], and 0 or a number past the end
    // gives null. The stickers are held by unique_ptr, so the result stays valid when the list
    // grows, until that sticker is removed.
    const int i = selectedSticker;
    return i >= 1 && i <= static_cast<int>(uiStickersPlaced.size()) ? uiStickersPlaced[i - 1].get() : nullptr;
}
void PlayScene::resetStickerAnim(PlacedSticker& sticker) { animations.resetStickerAnim(sticker); }
void PlayScene::animateStartSticker(PlacedSticker& sticker, const TouchEvent& release) {
    ++animationRequests;
    animations.animateStartSticker(sticker, release.x, release.y);
}

// sceneReady fades in just this icon; the other stays transparent until toggleRotation swaps them.
Obj PlayScene::activeRotationIcon() const {
    return app_.saved.flag("enableGameRotate") ? rotationOnIcon : rotationOffIcon;
}

// Called in both slices, the second time after the remaining categories have been built.
void PlayScene::placeStrip() { tray.placeStrip(app_.screen.screenEdgeX + 50, app_.screen.screenTopY + 45.75); }

void PlayScene::ensureLayoutSlot() {
    // Slots are indexed by scene id from 1; the list grows to hold this one.
    app_.saved.stickerSavedData.extendTo(app_.state.currentLevel);
}

void PlayScene::establishLayerOrder() {
    const Layers& L = app_.layers;
    for (const Obj& side : gameBGSides) side->toFront();
    const Obj order[] = {gameBG,
                         L.bgStickersGroup,
                         L.placedStickersGroup,
                         L.gameTrayGroup,
                         gameUIBar,
                         backControl.hitArea,
                         eraseControl.hitArea,
                         rotationControl.hitArea,
                         backControl.icon,
                         eraseControl.icon,
                         rotationOnIcon,
                         rotationOffIcon,
                         lock.lockRing,
                         lock.lockControl,
                         undo.hitArea,
                         undo.icon,
                         lockText};
    for (const Obj& o : order)
        if (o) {
            if (!o->parent()) app_.platform.stage->insert(o);
            o->toFront();
        }
    lock.raiseIcons();
    tray.raiseIcons();
    lock.raiseControl();  // offered a touch before the close areas it overlaps
    L.dragGroup->toFront();
    L.explosions->toFront();
    if (clearAll.confirmationGroup) clearAll.confirmationGroup->toFront();
}

// ---- Watcher and intro -----------------------------------------------------

void PlayScene::checkItemsLoading() {
    Platform& p = app_.platform;
    Obj cover = app_.state.bgWhite;
    if (cover) cover->toFront();
    if (screenCapture) screenCapture->toFront();
    if (gameLoaded) {
        gameLoaded = false;
        if (cover) p.tweens.to(cover, {.alpha = 0}, kCoverFadeMs, Easing::outExpo);
        introAnim();
    }
    if (gameLoadedTwo) {
        gameLoadedTwo = false;
        p.events.removeFrameListener(loadingWatcher_);
        loadingWatcher_ = 0;
        menus_.girl.removeCharAnim("fade");
        if (cover) cover->toFront();
        if (screenCapture) screenCapture->toFront();
        if (app_.state.sceneSkip == 0 && screenCapture)
            p.tweens.to(screenCapture, {.alpha = 0}, kRevealMs, Easing::outExpo);
        // A scene opened straight at start-up waits as long, with nothing to
        // fade: the intro voice is still speaking, and the tray's opening
        // sound would cut it off on the channel they share.
        sceneTimers_.push_back(p.timers.after(kRevealMs, [this] { sceneReady(); }));
    }
}

void PlayScene::placeIntroLines(const SceneRecord& scene) {
    const ScreenMetrics& s = app_.screen;
    const Obj lines[] = {line1, line2, line3};
    const std::string texts[] = {scene.line1, scene.line2, scene.line3};
    for (int i = 0; i < 3; ++i) {
        lines[i]->setText(texts[i]);
        lines[i]->x = 0;
        lines[i]->alpha = 0;
    }
    line1->y = 0;
    line2->y = scene.line2.empty() ? line1->y : line1->y + scene.spacing;
    line3->y = scene.line3.empty() ? line1->y : line2->y + scene.spacing;

    const IntroPlaces places = introPlaces(s);
    speechBubble->x = places.bubbleX;
    speechBubble->y = places.bubbleY;

    // Centre the text block, scaled, on the bubble plus the scene's offset.
    Obj group = app_.layers.instructionsGroup;
    group->xScale = group->yScale = scene.textScale;
    Bounds box{0, 0, 0, 0};
    bool any = false;
    for (const Obj& line : lines) {
        if (line->text().empty()) continue;
        const Bounds r = line->localRect();
        const Bounds b{line->x + r.xMin, line->y + r.yMin, line->x + r.xMax, line->y + r.yMax};
        if (!any) box = b;
        box = {std::min(box.xMin, b.xMin), std::min(box.yMin, b.yMin), std::max(box.xMax, b.xMax),
               std::max(box.yMax, b.yMax)};
        any = true;
    }
    const double centreX = (box.xMin + box.xMax) / 2, centreY = (box.yMin + box.yMax) / 2;
    const double targetX = speechBubble->x + scene.textOffsetX;
    const double targetY = speechBubble->y + scene.textOffsetY;
    group->x = targetX - centreX * scene.textScale;
    group->y = targetY - centreY * scene.textScale;
}

void PlayScene::introAnim() {
    Platform& p = app_.platform;
    const SceneRecord* scene = app_.menuDetails.byId(app_.state.level);
    if (!scene || !speechBubble) {
        app_.print("No intro for scene " + std::to_string(app_.state.level));
        loadGameItemsTwo();
        return;
    }
    placeIntroLines(*scene);
    if (app_.state.bgWhite) app_.state.bgWhite->toFront();
    menus_.girl.startCharAnim(introPlaces(app_.screen).girlX);
    speechBubble->toFront();
    app_.layers.instructionsGroup->toFront();

    p.tweens.to(speechBubble, {.alpha = kBubbleAlpha}, kBubbleFadeMs, Easing::outExpo);
    p.tweens.to(line1, {.alpha = 1}, kLineFadeMs, Easing::outExpo);
    const int intro = scene->intro;
    sceneTimers_.push_back(p.timers.after(kVoiceDelayMs, [this, intro] {
        const auto& voices = app_.sound.introSounds;
        if (intro >= 1 && intro <= static_cast<int>(voices.size()))
            app_.sound.playReservedChannel(voices[intro - 1], channel::tray, 0);
    }));
    const double messageTime = scene->messageTime;
    sceneTimers_.push_back(p.timers.after(kLaterLinesDelayMs, [this, messageTime] {
        app_.platform.tweens.to(line2, {.alpha = 1}, kLineFadeMs, Easing::outExpo);
        app_.platform.tweens.to(line3, {.alpha = 1}, kLineFadeMs, Easing::outExpo);
        sceneTimers_.push_back(app_.platform.timers.after(messageTime, [this] { endIntro(); }));
    }));
}

// The intro has been read: a still picture of the screen covers the rest of
// the loading.
void PlayScene::endIntro() {
    Platform& p = app_.platform;
    const ScreenMetrics& s = app_.screen;
    // A scene opened straight at start-up is shown at once, without the
    // reveal: nothing would ever draw the still picture.
    if (app_.state.sceneSkip == 0) {
        auto picture = p.captureScreen();
        screenCapture = newSnapshot(picture, s.visibleWidth, s.visibleHeight);
        screenCapture->name = "screenCapture";
        screenCapture->x = s.halfW;
        screenCapture->y = s.halfH;
        p.stage->insert(screenCapture);
    }

    for (const Obj& o : {speechBubble, line1, line2, line3}) {
        p.tweens.cancelAll(o);
        o->alpha = 0;
    }
    app_.sound.startGameMusic();
    loadGameItemsTwo();
}

// ---- Second slice and reveal -------------------------------------------------

void PlayScene::loadGameItemsTwo() {
    const auto started = std::chrono::steady_clock::now();
    tray.buildCategorySlots(3, app_.stickerDetails.categoryCount());
    Obj strip = app_.layers.stickersGroup;
    app_.layers.gameTrayGroup->insert(strip);
    placeStrip();
    layout.recreateSavedStickers();
    undo.opened();
    app_.layers.placedStickersGroup->alpha = 0;
    // The tray slides in once the scene is revealed: what it freed while
    // hidden through the intro is made ready now, not in its first frame.
    app_.platform.prepareShown(app_.layers.gameTrayGroup);
    gameLoadedTwo = true;
    secondSliceMs = msSince(started);
}

void PlayScene::sceneReady() {
    Platform& p = app_.platform;
    if (app_.state.bgWhite) app_.state.bgWhite->destroy();
    app_.state.bgWhite = nullptr;
    if (screenCapture) screenCapture->destroy();
    screenCapture = nullptr;

    sceneTimers_.push_back(p.timers.after(0, [this] { tray.showTray(); }));
    app_.screens.takeInput();
    for (const Obj& o : {backControl.icon, eraseControl.icon, activeRotationIcon()})
        p.tweens.to(o, {.alpha = 1}, kRevealMs, Easing::outExpo);
    tray.revealIcons(kRevealMs);
    undo.reveal(kRevealMs);
    p.tweens.to(gameUIBar, {.alpha = kBarAlpha}, kRevealMs, Easing::outExpo);
    p.tweens.to(app_.layers.placedStickersGroup, {.alpha = 1}, kRevealMs, Easing::outExpo);

    // Handlers are attached once the current frame has drawn.
    sceneTimers_.push_back(p.timers.after(0, [this] {
        const TouchListener bar = [this](const TouchEvent& e) {
            uiTouched(e);
            return false;  // bar controls never consume a touch
        };
        for (const BarControl* c : {&backControl, &eraseControl, &rotationControl}) c->hitArea->setTouchListener(bar);
        lock.lockControl->setTouchListener(bar);
        undo.attach(bar);
        tray.attachHandlers(bar);
        for (const Obj& area : playArea())
            area->setTouchListener([this](const TouchEvent& e) {
                hint.touched();
                return touch.touchedStickers(e);
            });
        wheelListener_ = app_.platform.events.addWheelListener([this](const WheelEvent& e) { twoFinger.wheel(e); });
    }));
    positionWatcher_ = p.events.addFrameListener([this](const FrameEvent& e) { positionStickers(e); });
    hint.start();
}

std::vector<Obj> PlayScene::playArea() const {
    std::vector<Obj> area{gameBG};
    area.insert(area.end(), gameBGSides.begin(), gameBGSides.end());
    return area;
}

bool PlayScene::barActive() const { return app_.screens.takesInput(Screen::game); }

void PlayScene::uiTouched(const TouchEvent& event) {
    if (event.phase != TouchPhase::began || !barActive() || !event.target) return;
    app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::click);
    const std::string& name = event.target->name;
    if (name == "back") {
        backPressed();
    } else if (name == "rotation") {
        toggleRotation();
    } else if (name == "erase") {
        clearAll.erasePressed();
    } else if (name == "lock") {
        lock.lockPressed();
    } else if (name == "undo") {
        undo.pressed();
    } else if (name == "close") {
        tray.closePressed();
    } else if (!name.empty() && std::all_of(name.begin(), name.end(), ::isdigit)) {
        tray.categoryPressed(std::stoi(name));
    }
}

void PlayScene::trayTapped(double downX, double downY, double upX, double upY) {
    constexpr double kTapReach = 10;
    if (!trayVisible || tray.isSliding() || std::abs(upX - downX) > kTapReach || std::abs(upY - downY) > kTapReach)
        return;
    TraySlot* slot = tray.slotAt(downX, downY);
    if (!slot || slot != tray.slotAt(upX, upY)) return;
    wiggle(app_.platform.tweens, slot->image, 0);
    if (const StickerRecord* record = app_.stickerDetails.find(slot->setID, slot->stickerID))
        app_.sound.playStickerName(record->name);
}

bool PlayScene::backKeyPressed() {
    // Taken once the bar's handlers are attached, as a press on the control is.
    if (!barActive() || !backControl.hitArea || !backControl.hitArea->touchListener()) return false;
    app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::click);
    backPressed();
    return true;
}

void PlayScene::toggleRotation() {
    const bool on = !app_.saved.flag("enableGameRotate");
    // The reveal may still be fading an icon in, which would undo the alphas set next.
    for (const Obj& icon : {rotationOnIcon, rotationOffIcon}) app_.platform.tweens.cancelAll(icon);
    rotationOnIcon->alpha = on ? 1 : 0;
    rotationOffIcon->alpha = on ? 0 : 1;
    app_.saved.setFlag("enableGameRotate", on);
    app_.saved.save();
}

void PlayScene::positionStickers(const FrameEvent& event) {
    animations.animateActors(event);
    tray.step();
    badges.follow(uiStickersPlaced);
    undo.refresh();
}

// ---- Teardown ------------------------------------------------------------------

void PlayScene::destroyPlacedStickers() {
    for (auto& s : uiStickersPlaced) {
        // Tweens are stopped before their image is destroyed.
        app_.platform.tweens.cancelAll(s->image);
        s->image->destroy();
    }
    uiStickersPlaced.clear();
    // Stickers still shrinking away after a delete go too.
    for (const Obj& layer : {app_.layers.placedStickersGroup, app_.layers.bgStickersGroup, app_.layers.dragGroup}) {
        // A copy, because destroying a child takes it out of the layer while the loop runs. The
        // layers themselves stay for the next scene.
        const auto children = layer->children();
        for (const Obj& o : children) o->destroy();
    }
    selectedSticker = 0;
    touch.reset();
    // The kept unknown entries belong to this scene's slot and must not be written into another's.
    layout.clear();
}

void PlayScene::destroySceneObjects() {
    destroyPlacedStickers();
    for (const Obj& o : {gameBG, trayRim, gameTray, rimLine, gameUIBar, backControl.hitArea, backControl.icon,
                         eraseControl.hitArea, eraseControl.icon, rotationControl.hitArea, rotationOnIcon,
                         rotationOffIcon, screenCapture, lockText})
        if (o) o->destroy();
    for (auto* sides : {&gameBGSides, &trayRimSides}) {
        for (const Obj& o : *sides) o->destroy();
        sides->clear();
    }
    gameBG = trayRim = gameTray = rimLine = gameUIBar = rotationOnIcon = rotationOffIcon = screenCapture = nullptr;
    lockText = nullptr;
    lockTextSelected = nullptr;
    backControl = eraseControl = rotationControl = {};
}

// Both backPressed and removeGame call this; the zero id makes the second call do nothing.
void PlayScene::detachWheel() {
    if (wheelListener_) app_.platform.events.removeWheelListener(wheelListener_);
    wheelListener_ = 0;
}

void PlayScene::backPressed() {
    Platform& p = app_.platform;
    app_.screens.holdInput();
    if (positionWatcher_) p.events.removeFrameListener(positionWatcher_);
    positionWatcher_ = 0;
    for (const BarControl* c : {&backControl, &eraseControl, &rotationControl}) c->hitArea->clearTouchListener();
    lock.lockControl->clearTouchListener();
    undo.detach();
    tray.detachHandlers();
    for (const Obj& area : playArea()) area->clearTouchListener();
    detachWheel();

    Obj cover = newWhiteCover();
    app_.state.bgWhite = cover;
    // What the scene covers shows again once it is gone: its pictures get
    // ready while the cover fades in.
    p.prepareShown(p.stage);
    p.tweens.to(cover, {.alpha = 1}, kCoverFadeMs, Easing::outExpo, [this] {
        sceneTimers_.push_back(app_.platform.timers.after(kUnderCoverDelayMs, [this] { removeGame(); }));
    });
}

void PlayScene::removeGame() {
    Platform& p = app_.platform;
    app_.state.sceneSkip = 0;
    app_.layers.gameTrayGroup->y = app_.screen.screenTopY - 100;
    for (TimerId t : sceneTimers_) p.timers.cancel(t);
    sceneTimers_.clear();
    if (positionWatcher_) p.events.removeFrameListener(positionWatcher_);
    positionWatcher_ = 0;
    if (loadingWatcher_) p.events.removeFrameListener(loadingWatcher_);
    loadingWatcher_ = 0;
    tray.detachHandlers();
    tray.destroy();
    // Its layer keeps the mask, over nothing until the next scene reads it again.
    if (const auto& mask = app_.layers.gameTrayGroup->mask) p.releaseMask(mask->image);
    detachWheel();
    clearAll.destroy();
    lock.destroy();
    badges.destroy();
    hint.destroy();
    undo.destroy();
    destroySceneObjects();
    particles_.removeParticles(-1);
    app_.screens.holdInput();

    if (Obj cover = app_.state.bgWhite) {
        cover->toFront();
        p.tweens.to(cover, {.alpha = 0}, kCoverFadeMs, Easing::outExpo, [this, cover] {
            cover->destroy();
            if (app_.state.bgWhite == cover) app_.state.bgWhite = nullptr;
        });
    }
    app_.sound.leaveScene();
    if (returnTo) returnTo();
}

}  // namespace tb
