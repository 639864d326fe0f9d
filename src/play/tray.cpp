// SPDX-License-Identifier: GPL-2.0-or-later
#include "play/tray.h"

#include <algorithm>
#include <cmath>

#include "play/bar_parts.h"
#include "play/play_scene.h"

namespace tb {

namespace {

constexpr double kTrayMs = 500;           // opening, closing, icon and strip fades
constexpr double kJumpMs = 500;           // category jump and first slide-in
constexpr double kSlotFadeMs = 500;
constexpr double kHiddenTrayY = -100;     // tray layer y below screenTopY while hidden
constexpr double kParkedTrayX = 210;      // tray background right of screenEdgeX while hidden
constexpr double kHiddenClipCentreY = 70.5;
constexpr double kBandInset = 5;          // a scroll starts this far inside the strip's band
constexpr double kEdgeMargin = 5;         // a finger this near a screen edge lets the strip go
constexpr int kFlingFrames = 20;          // a release sooner than this flings
constexpr double kEaseShare = 13;         // the strip eases a thirteenth of the way per frame
constexpr double kOvershoot = 20;         // how far a fling may carry past a bound
constexpr double kSwipeZone = 80;         // the tray background's height
constexpr double kSwipeMinDy = 10, kSwipeMaxDx = 10;
constexpr double kBarHitWidth = bar::kHitWidth;
constexpr double kCategoryInset = 20;     // rightmost category button left of safeRightX
constexpr double kCloseIconOffsetX = 72;  // right of halfW
constexpr double kHitHalf = kBarHitWidth / 2;
const Color kWhite{1, 1, 1, 1};

}  // namespace

StickerTray::StickerTray(App& app, PlayScene& scene) : app_(app), scene_(scene) {}

// ---- Favourites --------------------------------------------------------------

namespace {

// Puts F's sticker at position p of the list: moved there from its last
// place, or entered new with the list's last entry leaving.
void moveOrEnter(std::vector<StickerRef>& list, const StickerRef& sticker, size_t p) {
    auto last = std::find(list.rbegin(), list.rend(), sticker);
    if (last != list.rend()) {
        list.erase(std::next(last).base());
        list.insert(list.begin() + static_cast<long>(p), sticker);
    } else {
        list.insert(list.begin() + static_cast<long>(p), sticker);
        list.pop_back();
    }
}

}  // namespace

void StickerTray::updateFavourites() {
    appendMissingFavourites();
    sortFavouritesCategory();
}

// A record saved before the catalogue grew gets the new stickers appended;
// existing entries keep their order.
void StickerTray::appendMissingFavourites() { app_.saved.favoriteSavedData.cover(app_.stickerDetails.allStickers()); }

// Each sticker walks forward through category 1, from the back, past every
// entry with a lower count. Entries for stickers the catalogue lacks take no
// part. The record holds one entry per sticker, so each position needs one
// look-up: the walk grows as n log n in the record's length.
void StickerTray::sortFavouritesCategory() {
    if (app_.stickerDetails.categories().empty()) return;
    std::vector<StickerRef>& list = app_.stickerDetails.categories()[0].references;
    const Favourites& favourites = app_.saved.favoriteSavedData;
    std::vector<FavouriteEntry> inCatalogue;
    for (const FavouriteEntry& f : favourites.entries())
        if (app_.stickerDetails.find(f.sticker)) inCatalogue.push_back(f);
    auto known = [&](const StickerRef& s) { return favourites.contains(s) && app_.stickerDetails.find(s); };
    for (const FavouriteEntry& f : inCatalogue) {
        for (size_t p = list.size(); p-- > 0;)
            if (list[p] != f.sticker && known(list[p]) && f.favorited > favourites.count(list[p]))
                moveOrEnter(list, f.sticker, p);
    }
}

// ---- Building ----------------------------------------------------------------

void StickerTray::buildCategorySlots(int first, int last) {
    StickerCatalogue& catalogue = app_.stickerDetails;
    last = std::min(last, catalogue.categoryCount());
    for (int k = std::max(first, 1); k <= last; ++k) {
        const StickerCategory& category = catalogue.categories()[k - 1];
        if (k == 1) {
            for (const StickerRef& ref : category.references) {
                if (const StickerRecord* record = catalogue.find(ref))
                    appendSlot(*record, ref.setID);
                else
                    app_.print("No sticker " + std::to_string(ref.stickerID) + " in category " +
                               std::to_string(ref.setID));
            }
        } else {
            for (const StickerRecord& record : category.stickers) appendSlot(record, k);
        }
        uiStickersIndex.push_back(static_cast<int>(slots_.size()));
    }
}

void StickerTray::appendSlot(const StickerRecord& record, int setID) {
    const std::string picture = "Images/traySticker" + record.name;
    Obj background = newImage(app_.asset(picture + "BG.png"), record.bgW, record.bgH);
    background->name = "traySticker" + record.name + "BG";
    if (!slots_.empty()) {
        const Obj& previous = slots_.back().background;
        background->x = previous->x + previous->width() / 2 + record.bgW / 2 + scene_.stickersSpacing;
    }
    strip()->insert(background);

    Obj image = newImage(app_.asset(picture + ".png"), record.trayW, record.trayH);
    image->name = "traySticker" + record.name;
    image->x = background->x;
    image->y = background->y;
    strip()->insert(image);

    const int index = static_cast<int>(slots_.size()) + 1;
    slots_.push_back({image, background, setID, record.number(), index});

    const double halfHeight = std::max(record.bgH, record.trayH) / 2;
    if (index == 1) {
        stripLeft_ = background->x - record.bgW / 2;
        stripTop_ = -halfHeight;
        stripBottom_ = halfHeight;
    }
    stripRight_ = background->x + record.bgW / 2;
    stripTop_ = std::min(stripTop_, -halfHeight);
    stripBottom_ = std::max(stripBottom_, halfHeight);
}

Obj StickerTray::makeHitArea(const std::string& name, double x, double width) {
    return bar::newHitArea(app_, name, x, width);
}

void StickerTray::buildCategoryButtons() {
    const ScreenMetrics& s = app_.screen;
    const auto& categories = app_.stickerDetails.categories();
    const int n = static_cast<int>(categories.size());
    uiBarButtons.clear();
    uiBarButtonsIcons.assign(n, nullptr);
    iconFades_.assign(n, 0);
    for (int k = 1; k <= n; ++k) {
        const double x = s.safeRightX - kCategoryInset - kBarHitWidth * (n - k);
        uiBarButtons.push_back(makeHitArea(std::to_string(k), x, kBarHitWidth));
        uiBarButtonsIcons[n - k] =
            bar::newIcon(app_, "Images/UI/" + categories[k - 1].button + "Button.png", std::to_string(k) + "Icon", x);
    }
    tintIcons();
}

void StickerTray::buildCloseControl() {
    const ScreenMetrics& s = app_.screen;
    // Hidden through the intro, where no bar is drawn under it: the reveal fades it in.
    closeIcon = bar::newIcon(app_, "Images/UI/closeButton.png", "closeIcon", s.halfW + kCloseIconOffsetX);
    closeAreas = {makeHitArea("close", 0, 0), makeHitArea("close", 0, 0)};
    for (const Obj& area : closeAreas) area->anchorX = 0;
    // At load the left area reaches the lock control's centre.
    placeCloseAreas(s.screenEdgeX, lockX(), -1);
}

void StickerTray::placeStrip(double leftX, double middleY) {
    setStripX(leftX);
    strip()->y = middleY - (stripTop_ + stripBottom_) / 2;
    trayLayerHalfHeight_ = app_.layers.gameTrayGroup->contentBounds().height() / 2;
}

void StickerTray::raiseIcons() {
    // Hit areas are invisible; their order only sets who is offered a touch first.
    for (const Obj& area : uiBarButtons) area->toFront();
    for (const Obj& area : closeAreas) area->toFront();
    if (closeIcon) closeIcon->toFront();
    for (auto it = uiBarButtonsIcons.rbegin(); it != uiBarButtonsIcons.rend(); ++it) (*it)->toFront();
}

void StickerTray::attachHandlers(const TouchListener& uiTouched) {
    for (const Obj& area : uiBarButtons) area->setTouchListener(uiTouched);
    for (const Obj& area : closeAreas) area->setTouchListener(uiTouched);
}

void StickerTray::detachHandlers() {
    for (const Obj& area : uiBarButtons) area->clearTouchListener();
    for (const Obj& area : closeAreas) area->clearTouchListener();
}

void StickerTray::revealIcons(double timeMs) {
    fadeIcons(1, timeMs);
    if (closeIcon) app_.platform.tweens.to(closeIcon, {.alpha = 1}, timeMs, Easing::outExpo);
}

void StickerTray::destroy() {
    Tweens& tweens = app_.platform.tweens;
    for (TweenId id : {trayTrans, jumpTween_, stripSlide_, stripFade_}) tweens.cancel(id);
    for (TweenId id : iconFades_) tweens.cancel(id);
    trayTrans = jumpTween_ = stripSlide_ = stripFade_ = 0;
    stripFadingOut_ = false;
    iconFades_.clear();

    for (TraySlot& slot : slots_) {
        slot.image->destroy();
        slot.background->destroy();
    }
    slots_.clear();
    uiStickersIndex.clear();
    for (const Obj& o : uiBarButtons) o->destroy();
    for (const Obj& o : uiBarButtonsIcons) o->destroy();
    for (const Obj& o : closeAreas) o->destroy();
    if (closeIcon) closeIcon->destroy();
    uiBarButtons.clear();
    uiBarButtonsIcons.clear();
    closeAreas.clear();
    closeIcon = nullptr;

    stripLeft_ = stripRight_ = stripTop_ = stripBottom_ = 0;
    trayLayerHalfHeight_ = 0;
    scrollStart = scrollReleased = scrollSnap = false;
    scrollTarget.reset();
    scrollTime = 0;
    beganStickersX.reset();
}

// ---- Strip geometry ----------------------------------------------------------

Obj StickerTray::strip() const { return app_.layers.stickersGroup; }

double StickerTray::stripX() const { return strip()->x + stripLeft_; }

void StickerTray::setStripX(double leftX) { strip()->x = leftX - stripLeft_; }

TweenId StickerTray::tweenStripX(double leftX, std::function<void()> onComplete) {
    return app_.platform.tweens.to(strip(), {.x = leftX - stripLeft_}, kJumpMs, Easing::outExpo,
                                   std::move(onComplete));
}

double StickerTray::stripMiddleY() const { return strip()->y + (stripTop_ + stripBottom_) / 2; }

// The band is taken in the tray layer's coordinates, so it stays put on the
// screen whatever the layer's y.
bool StickerTray::inStripBand(double y, double inset) const {
    const double half = (stripBottom_ - stripTop_) / 2;
    return y >= stripMiddleY() - half + inset && y <= stripMiddleY() + half - inset;
}

double StickerTray::leftBound() const { return app_.screen.safeLeftX + scene_.stickersSpacing; }

double StickerTray::rightBound() const {
    return app_.screen.screenEdgeX - (stripRight_ - stripLeft_) - scene_.stickersSpacing;
}

// The strip x that puts the left edge of category k's first sticker on the
// left bound.
double StickerTray::jumpTarget(int k) const {
    if (k <= 1) return leftBound();
    if (k - 2 >= static_cast<int>(uiStickersIndex.size())) return stripX();
    const size_t first = static_cast<size_t>(uiStickersIndex[k - 2]);
    if (first >= slots_.size()) return stripX();
    const double leftEdge = slots_[first].image->contentBounds().xMin;
    return stripX() - (leftEdge - leftBound());
}

// Aims the scroll at the bound the strip lies beyond, if any.
bool StickerTray::placeOnBoundIfBeyond() {
    const double x = stripX();
    if (x > leftBound()) {
        scrollTarget = leftBound();
    } else if (x < rightBound()) {
        scrollTarget = rightBound();
    } else {
        return false;
    }
    scrollSnap = true;
    return true;
}

void StickerTray::cancelStripSlide() {
    app_.platform.tweens.cancel(stripSlide_);
    stripSlide_ = 0;
}

// ---- Tray background, bar and icons -----------------------------------------

void StickerTray::moveTrayBackground(int k) {
    if (!scene_.gameTray || k < 1 || k > static_cast<int>(scene_.tabPositions.size())) return;
    scene_.gameTray->x = scene_.tabPositions[k - 1];
    barFollowsTray();
}

void StickerTray::parkTrayBackground() {
    if (!scene_.gameTray) return;
    scene_.gameTray->x = app_.screen.screenEdgeX + kParkedTrayX;
    barFollowsTray();
}

void StickerTray::barFollowsTray() {
    Obj bar = scene_.gameUIBar;
    if (!bar) return;
    double barRightEnd = 0;
    for (const Obj& part : bar->children())
        barRightEnd = std::max(barRightEnd, part->x + (1 - part->anchorX) * part->width() * part->xScale);
    bar->x = scene_.gameTray->x + scene_.gameUIBarOffsetX - barRightEnd;
}

Obj StickerTray::iconOf(int k) const {
    const int n = static_cast<int>(uiBarButtonsIcons.size());
    return k >= 1 && k <= n ? uiBarButtonsIcons[n - k] : nullptr;
}

void StickerTray::tintIcons() {
    for (int k = 1; k <= static_cast<int>(uiBarButtonsIcons.size()); ++k)
        iconOf(k)->tint = k == scene_.currentTab ? kWhite : app_.state.uiRGB;
}

void StickerTray::fadeIcons(double alpha, double timeMs) {
    Tweens& tweens = app_.platform.tweens;
    for (int k = 1; k <= static_cast<int>(uiBarButtonsIcons.size()); ++k) {
        TweenId& fade = iconFades_[k - 1];
        tweens.cancel(fade);
        fade = tweens.to(iconOf(k), {.alpha = alpha}, timeMs, Easing::outExpo);
    }
}

void StickerTray::slideTrayLayer(double y) {
    Tweens& tweens = app_.platform.tweens;
    tweens.cancel(trayTrans);
    trayTrans = tweens.to(app_.layers.gameTrayGroup, {.y = y}, kTrayMs, Easing::outExpo, [this] { trayTrans = 0; });
}

void StickerTray::fadeStrip(double alpha) {
    Tweens& tweens = app_.platform.tweens;
    cancelStripSlide();
    tweens.cancel(stripFade_);
    stripFadingOut_ = alpha == 0;
    stripFade_ = tweens.to(strip(), {.alpha = alpha}, kTrayMs, Easing::outExpo, [this] { stripFade_ = 0; });
}

// ---- Opening and closing -----------------------------------------------------

void StickerTray::showTray() {
    scene_.prevTab = scene_.currentTab;
    if (scene_.currentTab == 0) scene_.currentTab = 1;
    scene_.trayVisible = true;
    moveTrayBackground(scene_.currentTab);
    fadeIcons(1, kTrayMs);
    tintIcons();
    closeButtonFixTrayShow();
    slideTrayLayer(0);
    fadeStrip(1);
    if (scene_.gameStart) {
        // The first opening in a scene slides the strip in from the right.
        stripSlide_ = tweenStripX(jumpTarget(scene_.currentTab), [this] { stripSlide_ = 0; });
        scene_.gameStart = false;
    }
    trayLayerHalfHeight_ = app_.layers.gameTrayGroup->contentBounds().height() / 2;
    app_.sound.playReservedChannel(app_.sound.named.openTraySound, channel::tray);
}

void StickerTray::hideTray() {
    scene_.currentTab = 0;
    scene_.prevTab = 0;
    scene_.trayVisible = false;
    parkTrayBackground();
    fadeIcons(0, kTrayMs);
    closeButtonFixTrayHidden();
    slideTrayLayer(app_.screen.screenTopY + kHiddenTrayY);
    fadeStrip(0);
    app_.sound.playReservedChannel(app_.sound.named.closeTraySound, channel::tray);
}

bool StickerTray::isSliding() const { return trayTrans != 0; }

double StickerTray::rotationX() const {
    const Obj& rotation = scene_.rotationControl.hitArea;
    return rotation ? rotation->x : app_.screen.safeLeftX + 100;
}

// The lock control stands one bar slot right of the rotation control.
double StickerTray::lockX() const { return rotationX() + kBarHitWidth; }

void StickerTray::placeCloseAreas(double rightAreaEnd, double leftAreaEnd, double iconYScale) {
    if (closeAreas.size() != 2) return;
    const double l = lockX(), r = rotationX();
    const auto place = [](const Obj& area, double from, double to) {
        area->x = from;
        area->setSize(std::max(0.0, to - from), bar::kHeight);
    };
    // The undo control, right of the lock's, is left out of both areas.
    const Obj& undo = scene_.undo.hitArea;
    place(closeAreas[0], undo ? undo->x + kHitHalf : l + kHitHalf, rightAreaEnd);
    place(closeAreas[1], r + kHitHalf, undo ? std::min(leftAreaEnd, undo->x - kHitHalf) : leftAreaEnd);
    if (closeIcon) closeIcon->yScale = iconYScale;
}

// Shown: the close control covers the bar between the rotation control and
// the category buttons, and the lock control's slot while no lock icon shows.
void StickerTray::closeButtonFixTrayShow() {
    const double firstCategoryX = uiBarButtons.empty() ? app_.screen.screenEdgeX : uiBarButtons.front()->x;
    const double l = lockX();
    placeCloseAreas(firstCategoryX - kHitHalf, lockShowing() ? l - kHitHalf : l + kHitHalf, 1);
}

// Hidden: it also covers the category buttons, up to the screen's edge.
void StickerTray::closeButtonFixTrayHidden() {
    const double l = lockX();
    placeCloseAreas(app_.screen.screenEdgeX, lockShowing() ? l - kHitHalf : l + kBarHitWidth, -1);
}

void StickerTray::layOutCloseControl() {
    if (scene_.trayVisible)
        closeButtonFixTrayShow();
    else
        closeButtonFixTrayHidden();
}

// ---- Bar presses -------------------------------------------------------------

void StickerTray::categoryPressed(int k) {
    if (k < 1 || k > static_cast<int>(uiStickersIndex.size())) return;
    const double target = jumpTarget(k);
    scrollStart = false;
    scrollReleased = false;
    scrollTarget.reset();
    scene_.prevTab = 0;  // the highlight stays until the next finger scroll
    scene_.currentTab = k;
    moveTrayBackground(k);
    tintIcons();
    app_.platform.tweens.cancel(jumpTween_);
    jumpTween_ = tweenStripX(target, [this] { jumpTween_ = 0; });
}

void StickerTray::closePressed() {
    if (scene_.trayVisible)
        hideTray();
    else
        showTray();
    scene_.closeButtonPressed = true;
}

// ---- Per frame ---------------------------------------------------------------

void StickerTray::step() {
    ++scrollTime;
    updateClip();
    easeStrip();
    trackCategory();
}

// An open tray carries its mask with it, so it is never cut while it
// opens; a closing tray slides up out of a window fixed on the screen.
void StickerTray::updateClip() {
    const Obj& layer = app_.layers.gameTrayGroup;
    if (!layer->mask) return;
    const double top = app_.screen.screenTopY;
    layer->mask->y = scene_.trayVisible ? top + trayLayerHalfHeight_ : top + kHiddenClipCentreY - layer->y;
}

void StickerTray::easeStrip() {
    if (slots_.empty() || !scrollReleased || !scrollStart || !scrollTarget) return;
    const double eased = (stripX() * (kEaseShare - 1) + *scrollTarget) / kEaseShare;
    if (!scrollSnap && eased > leftBound() + kOvershoot) {
        scrollTarget = leftBound();
    } else if (!scrollSnap && eased < rightBound() - kOvershoot) {
        scrollTarget = rightBound();
    } else {
        setStripX(eased);
    }
    if (std::floor(eased) != std::floor(*scrollTarget)) return;
    if (scrollSnap) {
        // Within a unit of its bound: the strip settles on it exactly, as the
        // easing alone would only ever approach it.
        setStripX(*scrollTarget);
        scrollStart = false;
    } else if (!placeOnBoundIfBeyond()) {
        scrollStart = false;
    }
}

void StickerTray::trackCategory() {
    if (slots_.empty() || scene_.prevTab == 0) return;
    const Affine toScreen = strip()->worldTransform();
    const double centre = app_.screen.halfW;
    int first = 0;
    for (int k = 1; k <= static_cast<int>(uiStickersIndex.size()); ++k) {
        const int end = uiStickersIndex[k - 1];
        if (end > first && scene_.prevTab != 0) {
            const double firstX = toScreen.apply({slots_[first].image->x, 0}).x;
            const double lastX = toScreen.apply({slots_[end - 1].image->x, 0}).x;
            if (firstX < centre && lastX > centre) {
                scene_.prevTab = scene_.currentTab;
                if (scene_.currentTab != k) {
                    scene_.currentTab = k;
                    moveTrayBackground(k);
                    tintIcons();
                }
            }
        }
        first = end;
    }
}

// ---- The play area's first finger --------------------------------------------

void StickerTray::scrollBegin(double x, double y) {
    beganTouchX_ = x;
    beganTouchY_ = y;
    if (!inStripBand(y, kBandInset) || jumpTween_ != 0) return;
    scrollReleased = false;
    scrollStart = true;
    scrollTime = 0;
    beganStickersX = stripX();
    scene_.prevTab = scene_.currentTab;
}

void StickerTray::scrollFollow(double fingerX, double fingerY, bool stickerHeld) {
    if (!beganStickersX) return;
    const ScreenMetrics& s = app_.screen;
    const bool nearEdge = fingerX < s.screenLeftX + kEdgeMargin || fingerX > s.screenEdgeX - kEdgeMargin;
    if (nearEdge || !inStripBand(fingerY, 0) || !inStripBand(beganTouchY_, 0) || stickerHeld) {
        scrollRelease();
        return;
    }
    // The finger takes over from the first slide-in or a closing tray's fade.
    cancelStripSlide();
    if (stripFadingOut_) {
        app_.platform.tweens.cancel(stripFade_);
        stripFade_ = 0;
        stripFadingOut_ = false;
    }
    setStripX(*beganStickersX + (fingerX - beganTouchX_));
}

void StickerTray::scrollRelease() {
    if (scrollReleased) return;
    scrollReleased = true;
    const double x = stripX();
    if (scrollTime < kFlingFrames && beganStickersX) {
        // A quick flick carries the strip as far again as it was dragged.
        scrollTarget = x + (x - *beganStickersX);
        scrollSnap = false;
    } else {
        scrollTarget.reset();
    }
    placeOnBoundIfBeyond();
}

void StickerTray::swipeRule(double downX, double downY, double upX, double upY, size_t fingersLeft) {
    const double top = app_.screen.screenTopY;
    const double dx = std::abs(upX - downX), dy = std::abs(upY - downY);
    const bool vertical = dy > kSwipeMinDy && dx < kSwipeMaxDx;
    if (!vertical || fingersLeft != 0 || isSliding() || scene_.closeButtonPressed) return;
    if (downY - top < kSwipeZone && upY > downY && !scene_.trayVisible) {
        showTray();
    } else if (upY - top < kSwipeZone && upY < downY && scene_.trayVisible) {
        hideTray();
    }
}

// ---- Slots -------------------------------------------------------------------

TraySlot* StickerTray::slotAt(double x, double y) {
    for (TraySlot& slot : slots_)
        if (slot.image->contentBounds().contains(x, y)) return &slot;
    return nullptr;
}

TraySlot* StickerTray::slot(int index) {
    return index >= 1 && index <= static_cast<int>(slots_.size()) ? &slots_[index - 1] : nullptr;
}

void StickerTray::fadeInSlot(int index) {
    if (TraySlot* s = slot(index))
        app_.platform.tweens.to(s->image, {.alpha = 1}, kSlotFadeMs, Easing::outExpo);
}

}  // namespace tb
