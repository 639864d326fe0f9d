// SPDX-License-Identifier: GPL-2.0-or-later
#include "menus/scene_carousel.h"

#include <algorithm>
#include <cmath>

#include "menus/title_animals.h"
#include "menus/title_backdrop.h"
#include "menus/title_screen.h"

namespace tb {

namespace {

// Builds a horizontal strip of scene cards and keeps one of them centred. loadScrollMenu fills the
// strip off screen, selectAnimation1 brings it in and starts the per-frame positioning, and
// selectAnimation2 turns on input once the slide is over. Input changes only the shared itemIndex
// or dragOffset; positionMenu turns these into the strip's position each frame and updates the
// title and spoken name. Leaving goes through chooseScene for a scene, the parental gate for an
// extra card, or the title when stepping left of the first item. unload drops the listeners and
// must run before the objects are replaced.
constexpr double kOffScreenX = 1000;
constexpr double kSlideMs = 700;
constexpr double kUnloadDelayMs = 300;
constexpr double kAwayX = 1000;
constexpr double kRibbonWidth = 328, kRibbonHeight = 75, kRibbonDrop = 116;
constexpr double kTitleSize = 33, kSubtitleSize = 20;
constexpr double kTitleDrop = 118, kSubtitleDrop = 155;
constexpr double kSpringStop = 2, kSpringDamping = 0.82, kSpringPull = 0.04;
constexpr double kTapDistance = 10, kStepDistance = 70;
constexpr double kEdgeBand = 90;
constexpr double kBandAbove = 100, kEdgeBandBelow = 150, kMiddleBandBelow = 100;
constexpr double kChosenScale = 2;
constexpr double kPromoCardWidth = 308, kPromoCardHeight = 288;
constexpr int kCardSound = 10;  // "readyForANewChallenge.mp3"
const Color kDarkText = Color::rgb255(64, 64, 64);
const Color kWhite{1, 1, 1, 1};
const char* const kExtraCardWorld = "World0";

}  // namespace

// ---- Building ----------------------------------------------------------------

void SceneCarousel::loadScrollMenu() {
    Platform& p = app_.platform;
    // A fresh container takes the old one's place in the stacking.
    Obj& container = app_.layers.mainContainer;
    size_t place = p.stage->children().size();
    if (container) {
        // Listeners go first, so no frame or touch callback runs against objects that are about to
        // be destroyed.
        unload();
        const auto& siblings = p.stage->children();
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i] == container) place = i;
        container->destroy();
    }
    container = newGroup();
    container->name = "mainContainer";
    // Destroying the old container shortens the stage's list, so the remembered place is limited
    // to the current size. Without an old container the new one goes on top.
    p.stage->insertAt(std::min(place, p.stage->children().size()), container);

    if (!app_.saved.has("rateInlineTouched")) {
        app_.saved.setFlag("rateInlineTouched", false);
        app_.saved.save();
    }
    // Ids for the two extra cards, kept in the same levelID field as the scenes. touchedMenu and
    // extraCardTouched use them to tell promotion from review.
    selectableChar = 30;
    rateChar = 32;
    init(app_.state.textFont);

    int place1 = 1;
    auto addScene = [&](const SceneRecord& s) {
        addMenuItem(place1++, s.id, "World" + std::to_string(s.world), std::to_string(s.imageID), s.w, s.h, s.offsetX,
                    s.offsetY, s.text1, s.text2, s.sound);
    };
    const auto& scenes = app_.menuDetails.scenes();
    // Scenes with ids up to 3 come first, then the optional review card, then the other scenes,
    // which gives the card its early place in the strip.
    for (const SceneRecord& s : scenes)
        if (s.id <= 3) addScene(s);
    if (cards.reviewCardWanted && cards.reviewCardWanted()) {
        addMenuItem(place1++, rateChar, kExtraCardWorld, "rate", 0, 0, 0, 0, "", "", kCardSound);
        // The builder gets a reference to the newest item. It has to finish before the next
        // addMenuItem, because growing the vector may move the items.
        if (cards.buildReviewCard) cards.buildReviewCard(items_.back());
    }
    for (const SceneRecord& s : scenes)
        if (s.id > 3) addScene(s);
    const std::string& store = app_.version.appStore;
    if (store != "Amazon" && store != "Ouya" && app_.saved.flag("enablePromo") && app_.state.promoEnabled &&
        cards.promotionReady && cards.promotionReady())
        addMenuItem(place1++, selectableChar, kExtraCardWorld, "Promo1", kPromoCardWidth, kPromoCardHeight, 0, 0, "",
                    "", kCardSound);

    // Waits off screen to the right until selectAnimation1 brings it to 0.
    container->x = kOffScreenX;
}

void SceneCarousel::init(const std::string& font) {
    const ScreenMetrics& s = app_.screen;
    Obj container = app_.layers.mainContainer;
    items_.clear();
    // Only the cards go into menuGroup, which scrolls. The ribbon and the two texts hang directly
    // on the container, so they stay put while the cards pass.
    menuGroup = newGroup();
    menuGroup->name = "menuGroup";
    container->insert(menuGroup);

    ribbonFront = newImage(app_.asset("Images/UI/ribbonFront.png"), kRibbonWidth, kRibbonHeight);
    ribbonFront->name = "ribbonFront";
    // Far to the right for now; showCentredTitle moves it to the middle once an item is centred.
    ribbonFront->x = 5 * s.halfW;
    ribbonFront->y = s.halfH + kRibbonDrop;
    container->insert(ribbonFront);

    menuTitleText = newText("", {font, kTitleSize, kWhite, 0, TextAlign::center});
    menuTitleText->name = "menuTitleText";
    menuTitleText->x = s.halfW;
    menuTitleText->y = s.halfH + kTitleDrop;
    container->insert(menuTitleText);
    menuSubtitleText = newText("", {font, kSubtitleSize, kWhite, 0, TextAlign::center});
    menuSubtitleText->name = "menuSubtitleText";
    menuSubtitleText->x = s.halfW;
    menuSubtitleText->y = s.halfH + kSubtitleDrop;
    container->insert(menuSubtitleText);
}

void SceneCarousel::addMenuItem(int /*place*/, int levelID, const std::string& world, const std::string& imageID,
                                double w, double h, double offsetX, double offsetY, const std::string& text,
                                const std::string& text2, int sound) {
    CarouselItem it;
    it.world = world;
    it.imageID = imageID;
    it.levelID = levelID;
    it.text = text;
    it.text2 = text2;
    it.sound = sound;
    it.group = newGroup();
    it.group->name = "item" + std::to_string(items_.size() + 1);
    // Placed by how many items the strip holds already.
    it.group->x = app_.screen.halfW + itemSpacing * static_cast<double>(items_.size());
    it.group->y = app_.screen.halfH;
    // The review card gets no picture here; buildReviewCard adds its own and sets item.
    if (imageID != "rate") {
        it.item = newImage(app_.asset("Images/UI/selectScene" + imageID + ".png"), w, h);
        it.item->name = "selectScene" + imageID;
        it.item->x = offsetX;
        it.item->y = offsetY;
        it.group->insert(it.item);
    }
    menuGroup->insert(it.group);
    items_.push_back(std::move(it));
}

int SceneCarousel::indexOfScene(int levelID) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].levelID == levelID) return static_cast<int>(i);
    return -1;
}

// An id of 0 means not registered. Clearing both after removal makes a repeated call harmless and
// lets the listeners be added again later.
void SceneCarousel::stopPositioning() {
    Events& e = app_.platform.events;
    if (positionStep_) e.removeFrameListener(positionStep_);
    positionStep_ = 0;
    if (centredStep_) e.removeFrameListener(centredStep_);
    centredStep_ = 0;
}

// Empties the container but keeps it, so a tween still moving it has its target. The pointers are
// cleared because positionMenu and slideAway test them, and the drag and speed are zeroed so the
// next strip does not start in motion.
void SceneCarousel::unload() {
    stopPositioning();
    unsubscribeKeys();
    if (touchListener_) app_.platform.touch.removeGlobalListener(touchListener_);
    touchListener_ = 0;
    if (Obj container = app_.layers.mainContainer) {
        const auto children = container->children();
        for (const Obj& o : children) o->destroy();
    }
    items_.clear();
    menuGroup = ribbonFront = menuTitleText = menuSubtitleText = nullptr;
    dragOffset = 0;
    scrollVelocity = 0;
}

void SceneCarousel::reset() {
    if (Obj container = app_.layers.mainContainer) container->x = 0;
    if (menuGroup) menuGroup->x = 0;
}

void SceneCarousel::removeScrollMenu() {
    unload();
    reset();
}

// ---- Opening -------------------------------------------------------------------

void SceneCarousel::selectAnimation1() {
    Platform& p = app_.platform;
    Obj container = app_.layers.mainContainer;
    // Coming back from a scene, the strip is put in place at once; from the title it slides in
    // from the right.
    if (app_.screens.is(Screen::game)) {
        container->x = 0;
        container->alpha = 1;
    } else {
        p.tweens.to(container, {.x = 0}, kSlideMs, Easing::outExpo);
    }
    if (!app_.isTVDevice()) title_->showBackButton();
    // Forces the first positionMenu to set the title and speak the name even if the centred index
    // is the same as last time.
    fromMenu = true;
    if (!positionStep_) positionStep_ = p.events.addFrameListener([this](const FrameEvent&) { positionMenu(); });
    // Equal to the slide's duration, so touches and keys are connected when the strip has arrived.
    p.timers.after(kSlideMs, [this] { selectAnimation2(); });
}

void SceneCarousel::selectAnimation2() {
    SharedState& st = app_.state;
    // A fresh carousel starts on the first scene; one reopened after a play
    // scene keeps the item the scene set.
    if (!app_.screens.is(Screen::game)) st.itemIndex = 0;
    title_->removeMenu();
    if (!touchListener_)
        touchListener_ = app_.platform.touch.addGlobalListener(
            [this](const TouchEvent& e) { return touchedMenu(MenuInput::touch(e)); });
    subscribeKeys();
    app_.screens.show(Screen::select);
    app_.makeButtonsActive();
}

void SceneCarousel::subscribeKeys() {
    Events& e = app_.platform.events;
    // Each kind of key is subscribed at most once: a non-zero id means it is already listening.
    if (remoteKeys_ && !remoteListener_)
        remoteListener_ = e.listen("onFTVKey", [this](const nlohmann::json& k) { touchedMenu(MenuInput::remoteKey(k)); });
    if (app_.version.appStore == "Ouya" && !keyListener_)
        keyListener_ = e.addKeyListener([this](const KeyEvent& k) { return touchedMenu(MenuInput::key(k)); });
}

void SceneCarousel::unsubscribeKeys() {
    Events& e = app_.platform.events;
    if (remoteListener_) e.ignore(remoteListener_);
    remoteListener_ = 0;
    if (keyListener_) e.removeKeyListener(keyListener_);
    keyListener_ = 0;
}

// ---- Per frame -------------------------------------------------------------------

void SceneCarousel::positionMenu() {
    if (items_.empty() || !menuGroup) return;
    SharedState& st = app_.state;
    const double target = -itemSpacing * st.itemIndex;
    double x = menuGroup->x;
    // While the screen is still the game, the strip jumps to its item, so a return from a scene
    // shows no scrolling.
    if (app_.screens.is(Screen::game)) {
        x = target;
        scrollVelocity = 0;
    } else if (dragOffset != 0) {
        // The strip follows the finger exactly, measured from the current item. An offset of 0
        // stands for no drag and hands over to the spring.
        x = dragOffset + target;
    } else {
        const double d = target - x;
        // Both speed and distance must be under 2 before it snaps; testing distance alone would
        // stop a strip swinging past its target.
        if (std::abs(scrollVelocity) < kSpringStop && std::abs(d) < kSpringStop) {
            scrollVelocity = 0;
            x = target;
        } else {
            // A damped spring, stepped once per frame. From rest at a distance of 100 the speed
            // becomes 4; the next frame, with 96 left, it is 0.82 * 4 + 0.04 * 96 = 7.12.
            scrollVelocity = kSpringDamping * scrollVelocity + kSpringPull * d;
            x += scrollVelocity;
        }
    }
    menuGroup->x = x;

    const int last = static_cast<int>(items_.size()) - 1;
    // Takes the card nearest the middle: at 1.6 spacings to the left this is item 2. The limits
    // matter when the strip is pulled past an end, because the index is used to read items_
    // without another test.
    centredIndex_ = std::clamp(static_cast<int>(std::lround(-x / itemSpacing)), 0, last);
    if (centredIndex_ != prevItemIndex || fromMenu) {
        showCentredTitle();
        prevItemIndex = centredIndex_;
        fromMenu = false;
        // The name is spoken from a frame listener that removes itself. If the centre changes
        // again before it runs, no second one is added and the latest item is named. A strip that
        // is sliding away adds none.
        if (!menuUnload && !centredStep_)
            centredStep_ = app_.platform.events.addFrameListener([this](const FrameEvent&) { itemCentered(); });
    }
}

void SceneCarousel::showCentredTitle() {
    const CarouselItem& it = items_[centredIndex_];
    menuTitleText->setText(it.text);
    menuSubtitleText->setText(it.text2);
    menuTitleText->alpha = menuSubtitleText->alpha = 1;
    // Brings the ribbon in from its place off screen; it is then hidden if the centred item is an
    // extra card.
    ribbonFront->x = app_.screen.halfW;
    const bool card = !it.isScene();
    ribbonFront->isVisible = !card;
    TextStyle title = menuTitleText->textStyle(), subtitle = menuSubtitleText->textStyle();
    title.color = subtitle.color = card ? kDarkText : kWhite;
    menuTitleText->setTextStyle(title);
    menuSubtitleText->setTextStyle(subtitle);
}

void SceneCarousel::itemCentered() {
    // Removed before the check for an empty strip, so it runs once either way.
    app_.platform.events.removeFrameListener(centredStep_);
    centredStep_ = 0;
    if (items_.empty()) return;
    app_.sound.playSceneName(items_[std::clamp(centredIndex_, 0, static_cast<int>(items_.size()) - 1)].sound);
}

// ---- Input -------------------------------------------------------------------------

bool SceneCarousel::touchedMenu(const MenuInput& event) {
    SharedState& st = app_.state;
    if (!app_.screens.takesInput(Screen::select) || items_.empty()) return false;
    CarouselItem& centred = items_[centredIndex_];
    const bool isPromotion = centred.levelID == selectableChar && !centred.isScene();
    const bool isReview = centred.levelID == rateChar && !centred.isScene();

    // A start is only logged, and false is returned; stepping and choosing wait for the end of the
    // touch.
    if (event.isStart()) {
        if (isPromotion && cards.firstPromotionName) {
            const std::string name = cards.firstPromotionName();
            if (!name.empty()) app_.logAnalyticEvent("promoTouchStart-" + name);
        } else if (isReview) {
            app_.logAnalyticEvent("inlineTouchStart-rate");
        }
        return false;
    }
    if (!event.isKey() && event.phase == "moved") {
        dragOffset = event.x - event.xStart;
        return true;
    }
    // A cancelled touch lets the strip go as a lift does, so it never stays
    // between two items; the finger did not choose to lift, so it is no tap.
    if (!event.isEnd() && !event.isCancelled()) return false;

    // The distance decides. Under 10 it is a tap, beyond 70 it moves one item against the drag,
    // and from 10 to 70 the strip settles on the nearest card. At item 2, a drag of +80 leads to
    // item 1 and -80 to item 3. Keys arrive with no drag and so count as taps.
    if (std::abs(dragOffset) < kTapDistance) {
        if (!event.isCancelled()) tapped(event, centred);
    } else if (dragOffset > kStepDistance) {
        --st.itemIndex;
    } else if (dragOffset < -kStepDistance) {
        ++st.itemIndex;
    } else {
        st.itemIndex = static_cast<int>(std::lround(-menuGroup->x / itemSpacing));
    }
    dragOffset = 0;
    const int last = static_cast<int>(items_.size()) - 1;
    // tapped may step past the last item and leaves the limiting to this line. The lower end is
    // not limited: -1 means the user stepped left of the first item, which leads back to the
    // title.
    if (st.itemIndex > last) st.itemIndex = last;
    if (st.itemIndex < 0) title_->returnToTitle();
    return true;
}

// A tap or a key: the edge bands and "right" / "left" step, the middle band
// and the choosing keys open the centred scene or card.
void SceneCarousel::tapped(const MenuInput& event, CarouselItem& centred) {
    SharedState& st = app_.state;
    const ScreenMetrics& s = app_.screen;
    const std::string& key = event.keyName;
    const bool touch = !event.isKey();
    // The edge bands reach lower than the middle band. At halfH + 120 a touch near an edge still
    // steps, while one in the middle does not open a scene.
    const bool edgeBand = touch && event.y > s.halfH - kBandAbove && event.y < s.halfH + kEdgeBandBelow;
    const bool middleBand = touch && event.y > s.halfH - kBandAbove && event.y < s.halfH + kMiddleBandBelow;
    const bool choosingKey =
        event.isKey() && key != "back" && key != "right" && key != "left" && key != "down" && key != "up";
    if (key == "right" || (edgeBand && event.x > s.screenEdgeX - kEdgeBand)) {
        ++st.itemIndex;
    } else if (key == "left" || (edgeBand && event.x < s.screenLeftX + kEdgeBand)) {
        --st.itemIndex;
    } else if (centred.isScene() && (choosingKey || middleBand)) {
        chooseScene(centred);
    } else if (!centred.isScene()) {
        extraCardTouched(centred);
    }
}

// ---- Leaving -------------------------------------------------------------------------

void SceneCarousel::chooseScene(CarouselItem& item) {
    Platform& p = app_.platform;
    const SceneRecord* scene = app_.menuDetails.byId(item.levelID);
    // Checked before anything is torn down, so an unknown id leaves the carousel working.
    if (!scene) {
        app_.print("The carousel item " + item.text + " names no scene");
        return;
    }
    // Stops the per-frame positioning before the chosen card grows; it would otherwise go on
    // moving the strip and could show the title again during the fade.
    stopPositioning();
    unsubscribeKeys();
    animals_.removeTitleAnim();
    app_.sound.playReservedChannel(app_.sound.named.letsDoItSound, channel::letsDoIt, 0);

    // The play scene takes over: shared state, white cover, title music.
    item.group->toFront();
    scene_->openScene(*scene);

    title_->hideBackButton();
    p.tweens.to(item.group, {.xScale = kChosenScale, .yScale = kChosenScale}, kSlideMs, Easing::outExpo);
    for (const Obj& o : {menuTitleText, menuSubtitleText, ribbonFront})
        p.tweens.to(o, {.alpha = 0}, kSlideMs, Easing::outExpo);
    backdrop_.hideGround();
    app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::click, 0);
}

void SceneCarousel::reopenAfterScene() {
    SharedState& st = app_.state;
    loadScrollMenu();
    // Needs the items loaded above. A level that is not in the strip gives -1, which becomes the
    // first item.
    st.itemIndex = std::max(0, indexOfScene(st.currentLevel));
    backdrop_.showGround();
    animals_.loadTitleAnim();
    app_.layers.titleAnimationGroup->alpha = 1;
    app_.layers.titleAnimationGroup->toFront();
    // Each toFront goes above the one before, so the strip ends up over the title animation.
    app_.layers.mainContainer->toFront();
    selectAnimation1();
    // The scene's white cover, still fading out, stays over everything.
    if (st.bgWhite) st.bgWhite->toFront();
}

void SceneCarousel::fadeInCentredCard() { fadeInCard(centredIndex_); }

void SceneCarousel::fadeInCard(int index) {
    // An empty strip or an index outside it is ignored.
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    app_.platform.tweens.to(items_[index].group, {.alpha = 1}, kSlideMs, Easing::outExpo);
}

void SceneCarousel::slideAway() {
    Platform& p = app_.platform;
    // Keeps positionMenu from queuing another spoken name during the slide. The contents are
    // dropped after 300 ms, while the container's own 700 ms tween goes on.
    menuUnload = true;
    p.timers.after(kUnloadDelayMs, [this] {
        unload();
        menuUnload = false;
    });
    if (ribbonFront) ribbonFront->isVisible = false;
    Obj container = app_.layers.mainContainer;
    const Bounds b = container->contentBounds();
    const double width = b.xMax > b.xMin ? b.xMax - b.xMin : 0;
    // Its left edge goes to its own width + 1000.
    const double leftEdge = b.xMax > b.xMin ? b.xMin : container->x;
    // With x at 0 and bounds from -200 to 1800, the width is 2000 and the target is 2000 + 1000 +
    // 200 = 3200, which puts the left edge at 3000. Without contents the container goes to 1000.
    p.tweens.to(container, {.x = container->x + (width + kAwayX - leftEdge)}, kSlideMs, Easing::outExpo);
}

void SceneCarousel::extraCardTouched(CarouselItem& item) {
    app_.sound.playOutsideClick(channel::click);
    // The card stays in the strip, only transparent, until fadeInCentredCard shows it again.
    app_.platform.tweens.to(item.group, {.alpha = 0}, kSlideMs, Easing::outExpo);
    app_.state.nextScene = item.levelID == selectableChar ? GateTarget::selectableChar : GateTarget::rateChar;
    if (title_->seams.openParentalGate) title_->seams.openParentalGate();
}

}  // namespace tb
