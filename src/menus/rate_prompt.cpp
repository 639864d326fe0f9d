// SPDX-License-Identifier: GPL-2.0-or-later
#include "menus/rate_prompt.h"

#include "menus/title_screen.h"
#include "promo/promotion_kit.h"

namespace tb {

namespace {

// Builds two invitations to rate and sends both to the same rating page. The prompt runs from
// rateUpfrontDue through initRateUpfront and openRateUpfront, and promptTouched then either opens
// the parental gate or closes it. The card is only drawn here: the carousel places it and handles
// its touches. Each has its own saved flag, which is written when the parent goes on to rate and
// then keeps that invitation from being offered again.
const Color kButtonTint = Color::rgb255(0, 180, 255);
const Color kRed = Color::rgb255(255, 0, 0);
const Color kBlack{0, 0, 0, 1};
const Color kWhite{1, 1, 1, 1};
constexpr double kDarkAlpha = 0.75;
constexpr double kOpenMs = 1100, kCloseMs = 400;
constexpr int kReviewCardEvery = 8;

const char* const kPromptMessage =
    "Dear parents and teachers,\n"
    "\n"
    "Taking a few seconds to rate Tillowby is very important to us.\n"
    "It allows us to continually improve the app and helps others make an informed decision.\n"
    "\n"
    "How about telling us what you think?";
const char* const kCardMessage =
    "Dear teachers and parents,\n"
    "\n"
    "Taking a few seconds to rate Tillowby is very important to us. It allows us to continually improve the app and "
    "helps others make an informed decision.\n"
    "\n"
    "How about telling us what you think?";
const char* const kButtonLabel = "Sure, I'll rate";

// The test for of > 0 comes first because a remainder by zero is undefined; an interval of 0
// therefore means never. A count of 10 with an interval of 5 is a multiple, 12 is not, and a count
// of 0 is.
bool isMultiple(long long n, long long of) { return of > 0 && n % of == 0; }

}  // namespace

bool RatePrompt::rateUpfrontDue() const {
    const SharedState& st = app_.state;
    return st.appStart && isMultiple(app_.saved.counter("appOpenNum"), st.showRateOnStart) &&
           app_.saved.flag("showRateUpfront") && !app_.myData.isFireTV && app_.version.appStore != "Ouya" &&
           st.promoEnabled;
}

void RatePrompt::initRateUpfront() {
    const double cx = app_.screen.halfW, cy = app_.screen.halfH;
    Obj layer = app_.layers.rateUpfrontGroup;
    // The copy keeps the loop independent of the layer's list while the children are destroyed.
    for (const Obj& o : std::vector<Obj>(layer->children())) o->destroy();
    auto touched = [this](const TouchEvent& e) { return title_.buttonTouched(MenuInput::touch(e)); };
    auto add = [&](Obj o, double x, double y) {
        o->x = x;
        o->y = y;
        layer->insert(o);
        return o;
    };

    // Role "blocker" of assetNames.json, as the parental gate's.
    rateBG = add(newImage(app_.asset("Images/UI/fullScreenBlocker.png"), 900, 384), cx, cy);
    rateBG->name = "rateExit";
    // Stretches the blocker over larger screens and never shrinks it: a visible width of 1080
    // gives 1.2, a width of 800 stays at 1.
    rateBG->xScale = std::max(1.0, app_.screen.visibleWidth / 900);
    rateBG->yScale = std::max(1.0, app_.screen.visibleHeight / 384);
    rateBG->setTouchListener(touched);

    rateButton = add(newImage(app_.asset("Images/UI/parentalGateBackground.png"), 344, 312), cx, cy);
    rateButton->name = "rateApp";
    rateButton->tint = kBlack;
    rateButton->alpha = kDarkAlpha;
    rateButton->setTouchListener(touched);

    // Role "roundedButton" of assetNames.json.
    rateButtonTwo = add(newImage(app_.asset("Images/UI/roundedButton.png"), 304, 84), cx, cy + 92);
    rateButtonTwo->name = "rateButtonTwo";
    rateButtonTwo->tint = kButtonTint;
    if (!app_.isTVDevice()) {
        Obj mark = add(newImage(app_.asset("Images/UI/parentalGateButton.png"), 52, 52), cx + 160, cy - 144);
        mark->name = "rateClose";
        mark->xScale = mark->yScale = 0.75;
        mark->tint = kRed;
        add(newImage(app_.asset("Images/UI/upfrontXButtonX.png"), 20, 20), cx + 160, cy - 144);
    }
    rateTopText = add(newText(kPromptMessage, {app_.state.textFont, 13, kWhite, 280, TextAlign::left}), cx + 4,
                      cy - 40);
    rateTopText->name = "rateTopText";
    rateBottomText = add(newText(kButtonLabel, {app_.state.textFont, 30, kWhite, 0, TextAlign::center}), cx,
                         cy + 92 + 2);
    rateBottomText->name = "rateBottomText";

    layer->alpha = 0;
    layer->toFront();
}

void RatePrompt::openRateUpfront() {
    // The screen changes at once, but the buttons become active only when the 1100 ms fade has
    // finished.
    app_.screens.show(Screen::RateMenu);
    app_.platform.tweens.to(app_.layers.rateUpfrontGroup, {.alpha = 1}, kOpenMs, Easing::outExpo,
                            [this] { app_.makeButtonsActive(); });
}

void RatePrompt::closeRateUpfront() {
    app_.screens.show(Screen::title);
    title_.title();
    app_.platform.tweens.to(app_.layers.rateUpfrontGroup, {.alpha = 0}, kCloseMs, Easing::outExpo);
}

void RatePrompt::promptTouched(const MenuInput& e, bool onWindow) {
    if (!app_.screens.is(Screen::RateMenu)) return;
    // Nothing here reacts while the gate is showing or still fading.
    if (app_.layers.parentalGateGroup->alpha != 0) return;
    const double cx = app_.screen.halfW, cy = app_.screen.halfH;
    const double x = e.x, y = e.y;
    // Two overlapping rectangles: a taller one reaching 70 right of the centre and a lower one
    // reaching 110. There is no left limit, because onWindow already confines the touch. A touch
    // at (cx + 90, cy + 92) misses the first and hits the second.
    const bool rateArea = (x < cx + 70 && y > cy - 100 && y < cy + 145) || (x < cx + 110 && y > cy - 60 && y < cy + 145);
    // Everything beyond the window's rim, plus the corner of the close mark: its centre at cx +
    // 160 lies past cx + 140. A touch at (cx + 120, cy) is in neither area and does nothing.
    const bool closeArea = x > cx + 140 || y < cy - 150 || x < cx - 170 || y > cy + 140;
    // Where the two overlap, just above the window's lower rim, rating wins.
    if (onWindow && rateArea) {
        app_.logAnalyticEvent("Touched rate option");
        app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::click, 0);
        app_.state.nextScene = GateTarget::rateApp;
        if (title_.seams.openParentalGate) title_.seams.openParentalGate();
    } else if (closeArea) {
        // Input is held before the window starts to go, so a second touch does not close it again.
        app_.screens.holdInput();
        app_.logAnalyticEvent("Exited Rate upfront");
        closeRateUpfront();
        app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::click, 0);
    }
}

void RatePrompt::rateFromPrompt() {
    closeRateUpfront();
    // Saved before the page is opened, so the answer is already stored when the user leaves for
    // it.
    app_.saved.setFlag("showRateUpfront", false);
    app_.saved.save();
    app_.logAnalyticEvent("Opened rate option");
    openRatingPage();
}

bool RatePrompt::reviewCardWanted() const {
    // With an interval of 8, openings 8 and 16 qualify and 12 does not. The parents' promotion
    // switch also rules the card out, which it does not do for the prompt.
    const SavedRecords& saved = app_.saved;
    return saved.flag("enablePromo") && !saved.flag("rateInlineTouched") &&
           isMultiple(saved.counter("appOpenNum"), kReviewCardEvery) && app_.state.showRateInline &&
           app_.state.promoEnabled;
}

void RatePrompt::buildReviewCard(CarouselItem& card) {
    auto add = [&](Obj o, double x, double y, const std::string& name) {
        o->x = x;
        o->y = y;
        o->name = name;
        card.group->insert(o);
        return o;
    };
    add(newImage(app_.asset("Images/UI/inlineBG.png"), 252, 232), 0, 0, "itemBack");
    card.item = add(newImage(app_.asset("Images/UI/upfrontBG.png"), 228, 208), 0, 0, "rateCard");
    card.item->tint = kBlack;
    card.item->alpha = kDarkAlpha;
    add(newImage(app_.asset("Images/UI/roundedButton.png"), 210, 58), 0, 65, "itemTwo")->tint = kButtonTint;
    add(newText(kCardMessage, {app_.state.textFont, 10, kWhite, 200, TextAlign::left}), 4, -28,
        "topText");
    add(newText(kButtonLabel, {app_.state.textFont, 27, kWhite, 0, TextAlign::center}), 0, 65,
        "bottomText");
}

void RatePrompt::rateFromCard() {
    // Makes reviewCardWanted false from the next loadScrollMenu on; the strip already built is not
    // changed.
    app_.saved.setFlag("rateInlineTouched", true);
    app_.saved.save();
    title_.returnToTitle();
    app_.logAnalyticEvent("inline-rate");
    openRatingPage();
}

void RatePrompt::openRatingPage() {
    links_.open(kit_.rateThisAppURL());
}

}  // namespace tb
