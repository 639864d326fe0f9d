// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The sticker tray: a band across the top of the play scene holding one long
// strip of sticker buttons grouped by catalogue category. It slides down to
// open and up to close through a window fixed on the screen, scrolls
// sideways under a finger with a fling and an easing back onto its bounds,
// jumps to a category from the bar, and highlights the category under the
// screen's centre. Category 1 is a favourites list ordered by how often each
// sticker was pulled out.
#include <functional>
#include <optional>
#include <vector>

#include "core/app.h"
#include "platform/tweens.h"

namespace tb {

class PlayScene;
struct BarControl;

// A sticker button of the strip.
struct TraySlot {
    Obj image;       // "Images/traySticker" + name + ".png"
    Obj background;  // "Images/traySticker" + name + "BG.png", beneath the image
    int setID = 0;   // category holding the full record
    int stickerID = 0;
    int index = 0;   // position in the strip, from 1
};

class StickerTray {
public:
    StickerTray(App& app, PlayScene& scene);

    // ---- Building (loading slices) ----
    // Appends favourites entries for stickers the record lacks and re-sorts
    // category 1 by the counts (in memory).
    void updateFavourites();
    // Slots of categories first..last (from 1) appended to the strip.
    void buildCategorySlots(int first, int last);
    // One hit area and icon per category on the bar; the close control.
    void buildCategoryButtons();
    void buildCloseControl();
    // Places the strip by its left end and vertical middle.
    void placeStrip(double leftX, double middleY);
    // Draws the category icons and the close icon on top (layer order).
    void raiseIcons();
    // Attaches the bar handler to the category buttons and both close areas.
    void attachHandlers(const TouchListener& uiTouched);
    void detachHandlers();
    // Fades in the category icons and the close icon as the scene is revealed.
    void revealIcons(double timeMs);
    // Destroys everything the tray built (teardown).
    void destroy();

    // ---- Opening and closing ----
    void showTray();
    void hideTray();
    bool isSliding() const;  // an open or close tween runs
    void closeButtonFixTrayShow();
    void closeButtonFixTrayHidden();
    void layOutCloseControl();  // by trayVisible

    // ---- Bar presses ----
    void categoryPressed(int k);
    void closePressed();

    // ---- Per frame, in this order: scroll time, clip, strip easing, tracking ----
    void step();

    // ---- The play area's first finger ----
    void scrollBegin(double x, double y);
    void scrollFollow(double fingerX, double fingerY, bool stickerHeld);
    void scrollRelease();
    void swipeRule(double downX, double downY, double upX, double upY, size_t fingersLeft);

    // The slot whose drawn box holds the point, in strip order, or null.
    TraySlot* slotAt(double x, double y);
    std::vector<TraySlot>& slots() { return slots_; }
    TraySlot* slot(int index);  // by index from 1
    // Fades a slot's sticker back in after its sticker was let go.
    void fadeInSlot(int index);

    // Whether a lock icon shows (the close control's layout depends on it).
    std::function<bool()> lockIconShowing;

    // Count of slots in each category and all before it (uiStickersIndex).
    std::vector<int> uiStickersIndex;
    Obj closeIcon;
    std::vector<Obj> closeAreas;  // two hit areas named "close": the right one, then the left one

private:
    // Building.
    void appendMissingFavourites();
    void sortFavouritesCategory();
    void appendSlot(const StickerRecord& record, int setID);
    Obj makeHitArea(const std::string& name, double x, double width);

    // The strip, by its left end in the tray layer.
    Obj strip() const;
    double stripX() const;
    void setStripX(double leftX);
    TweenId tweenStripX(double leftX, std::function<void()> onComplete = nullptr);
    double stripMiddleY() const;
    bool inStripBand(double y, double inset) const;
    double leftBound() const;
    double rightBound() const;
    double jumpTarget(int k) const;
    bool placeOnBoundIfBeyond();
    void cancelStripSlide();

    // The tray background, the bar and the icons.
    void moveTrayBackground(int k);
    void parkTrayBackground();
    void barFollowsTray();
    Obj iconOf(int k) const;
    void tintIcons();
    void fadeIcons(double alpha, double timeMs);
    void slideTrayLayer(double y);
    void fadeStrip(double alpha);
    void placeCloseAreas(double rightAreaEnd, double leftAreaEnd, double iconYScale);
    double rotationX() const;
    double lockX() const;
    bool lockShowing() const { return lockIconShowing && lockIconShowing(); }

    // Per frame.
    void updateClip();
    void easeStrip();
    void trackCategory();

    App& app_;
    PlayScene& scene_;
    std::vector<TraySlot> slots_;

    std::vector<Obj> uiBarButtons;       // hit areas, category 1 first
    std::vector<Obj> uiBarButtonsIcons;  // from the rightmost button to the leftmost
    std::vector<TweenId> iconFades_;     // by category, from 1

    // The strip's extent in its own coordinates.
    double stripLeft_ = 0, stripRight_ = 0, stripTop_ = 0, stripBottom_ = 0;
    double trayLayerHalfHeight_ = 0;

    // Scrolling.
    bool scrollStart = false, scrollReleased = false, scrollSnap = false;
    std::optional<double> scrollTarget;
    int scrollTime = 0;
    std::optional<double> beganStickersX;
    double beganTouchX_ = 0, beganTouchY_ = 0;

    // Running tweens (0: none).
    TweenId trayTrans = 0;
    TweenId jumpTween_ = 0;
    TweenId stripSlide_ = 0;
    TweenId stripFade_ = 0;
    bool stripFadingOut_ = false;
};

}  // namespace tb
