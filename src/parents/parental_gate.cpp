// SPDX-License-Identifier: GPL-2.0-or-later
#include "parents/parental_gate.h"

#include "menus/scene_carousel.h"
#include "menus/title_screen.h"

namespace tb {

namespace {

// Asks for three digits spelled out in words and runs the waiting action only when they are typed
// in order. initParentalGate builds everything once, transparent; openParentalGate draws new
// digits, attaches the listeners and fades it in. Touches and typeDigit meet in keyTouched, which
// compares after the third digit: a match closes the gate and calls goToScene with nextScene, a
// miss shakes the panel and empties the slots. Remote keys can only cancel. closeParentalGate
// serves both ways out and leaves input held.
const Color kFrameTint = Color::rgb255(241, 103, 69);
const Color kBackgroundTint = Color::rgb255(255, 198, 93);
const Color kBlue = Color::rgb255(3, 119, 250);
const Color kRed = Color::rgb255(255, 0, 0);
const Color kWhite{1, 1, 1, 1};

constexpr double kPanelW = 344, kPanelH = 312;
// Keys of 52 set 54 apart leave a gap of 2 units.
constexpr double kKeySize = 52, kKeyStep = 54, kKeypadDrop = 78.5;
constexpr double kCloseMarkScale = 0.75;
constexpr double kFadeMs = 1100;
constexpr double kControlsBackMs = 400;
// A tap outside closes the gate only this long after it opened: the second
// click of a double click on what opened it lands on the blocker, still all
// but invisible, and must not close it again.
constexpr double kDoubleClickMs = 500;
// Shorter than the 1100 ms fade, so the target starts while the gate is still fading out.
constexpr double kHandOverMs = 500;
constexpr double kCardFadeMs = 700;

// The box a touch on the blocker must leave to close the gate, from the
// centre: wider on the left than on the right.
constexpr double kBoxLeft = 150, kBoxRight = 140, kBoxUp = 130, kBoxDown = 140;

constexpr double kShakeX = 5, kShakeShortMs = 40, kShakeMs = 70;
// gateShakeNum runs from 1 up to this value, which gives six moves left and five right before the
// return to the centre: 40 + 10 * 70 + 40 = 780 ms in all.
constexpr int kShakeSteps = 7;

}  // namespace

const std::array<const char*, 10> ParentalGate::gateStrings = {"ONE", "TWO",   "THREE", "FOUR", "FIVE",
                                                                "SIX", "SEVEN", "EIGHT", "NINE", "ZERO"};

// ZERO stands last in gateStrings, as it does on the keypad, so 0 maps to index 9 and any other
// digit to the one before it: 4, 0, 7 becomes "FOUR ZERO SEVEN". Digits must be within 0 to 9.
std::string ParentalGate::wordsFor(const std::array<int, 3>& digits) {
    std::string words;
    for (int d : digits) {
        if (!words.empty()) words += ' ';
        words += gateStrings[d == 0 ? 9 : d - 1];
    }
    return words;
}

// Everything added here or by addText sits in the gate's group, so one tween can fade or shake the
// whole panel.
Obj ParentalGate::addImage(const std::string& path, double w, double h, double x, double y) {
    Obj o = newImage(app_.asset(path), w, h);
    o->x = x;
    o->y = y;
    app_.layers.parentalGateGroup->insert(o);
    return o;
}

// The font is read when the text is made, so textFont must be set before initParentalGate runs.
Obj ParentalGate::addText(const std::string& text, double size, Color colour, double x, double y, double wrap) {
    Obj o = newText(text, {app_.state.textFont, size, colour, wrap, TextAlign::center});
    o->x = x;
    o->y = y;
    app_.layers.parentalGateGroup->insert(o);
    return o;
}

void ParentalGate::initParentalGate() {
    const double cx = app_.screen.halfW, cy = app_.screen.halfH;
    const bool tv = app_.myData.isFireTV || app_.version.appStore == "Ouya";
    Obj layer = app_.layers.parentalGateGroup;

    correctGateSound = app_.platform.audio.load(app_.asset("Audio/gateCorrect.mp3"));
    wrongGateSound = app_.platform.audio.load(app_.asset("Audio/gateWrong.mp3"));

    // The shared full-screen blocker (role "blocker" of assetNames.json).
    gateBG = newImage(app_.asset("Images/UI/fullScreenBlocker.png"), 900, 384);
    gateBG->name = "gateExit";
    gateBG->x = cx;
    gateBG->y = cy;
    // Wider screens than the picture must not leave a way round it.
    gateBG->xScale = std::max(1.0, app_.screen.visibleWidth / 900);
    // The scale never drops below 1: a visible height of 768 gives 2, one of 300 still gives 1.
    gateBG->yScale = std::max(1.0, app_.screen.visibleHeight / 384);
    // The blocker goes on the stage and not into the gate's group. It therefore stays still during
    // the shake, and needs its own fade and its own toFront.
    app_.platform.stage->insert(gateBG);

    addImage("Images/UI/parentalGateFrame.png", kPanelW, kPanelH, cx, cy)->tint = kFrameTint;
    Obj panel = addImage("Images/UI/parentalGateBackground.png", kPanelW, kPanelH, cx, cy);
    panel->name = "gatePanel";
    panel->tint = kBackgroundTint;
    if (!tv) {
        // The mark gets no listener. At 52 * 0.75 = 39 units wide it spans cx + 140.5 to cx +
        // 179.5, just beyond kBoxRight, so a touch on it counts as one outside the box and
        // cancels.
        Obj mark = addImage("Images/UI/parentalGateButton.png", kKeySize, kKeySize, cx + 160, cy - 144);
        mark->name = "gateClose";
        mark->xScale = mark->yScale = kCloseMarkScale;
        mark->tint = kRed;
        addImage("Images/UI/upfrontXButtonX.png", 20, 20, cx + 160, cy - 145);
    }
    addImage("Images/UI/parentalGateTextbox.png", 224, 52, cx, cy - 15)->name = "gateTextbox";
    addImage("Images/UI/parentalGateTextboxUnderlines.png", 144, 8, cx, cy + 1)->tint = kBlue;

    addText("PARENTS ONLY", 25, kFrameTint, cx, cy - 116);
    addText("ENTER THE NUMBERS BELOW", 17, kFrameTint, cx, cy - 90.5);
    gateNumberWords = addText("", 24, kBlue, cx, cy - 61, 400);
    gateNumberWords->name = "gateNumberWords";
    const double slotX[3] = {cx - 50, cx + 2, cx + 54};
    for (int i = 0; i < 3; ++i) {
        gateNumbers[i] = addText("", 30, kBlue, slotX[i], cy - 17);
        gateNumbers[i]->name = "gateNumber" + std::to_string(i + 1);
    }

    const double keypadY = cy + kKeypadDrop;
    for (int i = 0; i < 10; ++i) {
        // Key i carries digit i + 1, and the tenth carries 0; parentalGateTouched repeats this sum
        // to get the digit back. For i = 6 the digit is 7, in the second column at cx - 54 and in
        // the lower row at keypadY + 27.
        const int digit = (i + 1) % 10;
        const double x = cx + (i % 5 - 2) * kKeyStep;
        const double y = keypadY + (i < 5 ? -kKeyStep / 2 : kKeyStep / 2);
        gateNumberButtons[i] = addImage("Images/UI/parentalGateButton.png", kKeySize, kKeySize, x, y);
        gateNumberButtons[i]->name = std::to_string(digit);
        gateNumberButtons[i]->tint = kBlue;
        gateNumberText[i] = addText(std::to_string(digit), 32, kWhite, x, y);
        gateNumberText[i]->name = "gateKeyLabel" + std::to_string(digit);
    }

    // The blocker first, then the panel, or the blocker would cover the keys. openParentalGate
    // repeats this, since other objects may have come to the front since.
    gateBG->toFront();
    layer->toFront();
    gateBG->alpha = 0;
    layer->alpha = 0;
}

void ParentalGate::openParentalGate() {
    // Nothing can be opened before initParentalGate has built the blocker.
    if (!gateBG) return;
    Platform& p = app_.platform;
    app_.screens.openGate();
    // Each digit is drawn by itself, so repeats such as 5, 5, 0 can occur.
    for (int& d : gateRandomNumbers) d = static_cast<int>(p.random.between(0, 9));
    gateNumberWords->setText(wordsFor(gateRandomNumbers));
    // The last answer is still in the slots, and filled_ is still 3 after a pass; without this
    // reset keyTouched would ignore every digit.
    for (Obj& slot : gateNumbers) slot->setText("");
    filled_ = 0;

    auto touched = [this](const TouchEvent& e) { return parentalGateTouched(e); };
    gateBG->setTouchListener(touched);
    // Listeners are attached only while the gate is open, and closeParentalGate takes them off
    // again.
    for (Obj& key : gateNumberButtons) key->setTouchListener(touched);
    // A remote has no fingers: its back key may leave the gate, never pass it.
    if (app_.title && app_.title->isTVDevice()) {
        if (!remoteListener_)
            remoteListener_ = p.events.listen("onFTVKey", [this](const nlohmann::json& k) {
                onRemoteKey(k.value("keyName", ""), k.value("phase", "") == "began");
            });
        if (!keyListener_)
            keyListener_ = p.events.addKeyListener([this](const KeyEvent& k) {
                onRemoteKey(k.keyName, k.phase == "down");
                return open_;
            });
    }
    open_ = true;
    // parentalGateTouched measures the double-click time from this moment.
    openedAtMs_ = p.now();

    gateBG->toFront();
    app_.layers.parentalGateGroup->toFront();
    p.tweens.to(gateBG, {.alpha = 1}, kFadeMs, Easing::outExpo);
    p.tweens.to(app_.layers.parentalGateGroup, {.alpha = 1}, kFadeMs, Easing::outExpo);
}

// The listeners go before the fade starts, so the gate takes no more touches during its 1100 ms.
// Input is left held: cancel gives it back with a timer, while after a right answer the target
// takes over.
void ParentalGate::closeParentalGate() {
    Platform& p = app_.platform;
    gateBG->clearTouchListener();
    for (auto it = gateNumberButtons.rbegin(); it != gateNumberButtons.rend(); ++it) (*it)->clearTouchListener();
    if (remoteListener_) p.events.ignore(remoteListener_);
    if (keyListener_) p.events.removeKeyListener(keyListener_);
    remoteListener_ = keyListener_ = 0;
    open_ = false;
    app_.screens.holdInput();
    p.tweens.to(gateBG, {.alpha = 0}, kFadeMs, Easing::outExpo);
    p.tweens.to(app_.layers.parentalGateGroup, {.alpha = 0}, kFadeMs, Easing::outExpo);
}

bool ParentalGate::parentalGateTouched(const TouchEvent& e) {
    // Every phase stops here, so nothing beneath the gate sees the touch.
    if (e.phase != TouchPhase::began || !app_.screens.inputActive() || !e.target) return true;
    if (e.target->name == "gateExit") {
        if (!app_.screens.is(Screen::parentalGate) || e.timeMs - openedAtMs_ < kDoubleClickMs) return true;
        const double cx = app_.screen.halfW, cy = app_.screen.halfH;
        // The limits are uneven: at the height of the centre a touch at cx + 145 is outside and
        // closes the gate, one at cx - 145 is not.
        const bool outside = e.x > cx + kBoxRight || e.x < cx - kBoxLeft || e.y < cy - kBoxUp || e.y > cy + kBoxDown;
        if (outside) cancel();
        return true;
    }
    for (int i = 0; i < 10; ++i)
        if (e.target == gateNumberButtons[i]) keyTouched((i + 1) % 10);
    return true;
}

// Lets a digit in without a touch, under the same conditions. True means the gate was taking
// input, even if all three slots were full and the digit was dropped.
bool ParentalGate::typeDigit(int digit) {
    if (!open_ || !app_.screens.takesInput(Screen::parentalGate)) return false;
    keyTouched(digit);
    return true;
}

// Releases and all other keys are ignored, so no digit can be entered this way.
void ParentalGate::onRemoteKey(const std::string& keyName, bool press) {
    if (!open_ || !press || !app_.screens.takesInput(Screen::parentalGate)) return;
    if (keyName == "back" || keyName == "buttonB") cancel();
}

void ParentalGate::cancel() {
    SharedState& st = app_.state;
    Platform& p = app_.platform;
    app_.screens.holdInput();
    app_.sound.playReservedChannel(app_.sound.named.clickSound, channel::click, 0);
    // For these two targets the chosen carousel card is brought back to full alpha. The index is
    // checked against the list first, as it is shared state set elsewhere.
    if ((st.nextScene == GateTarget::selectableChar || st.nextScene == GateTarget::rateChar) && app_.carousel) {
        const auto& items = app_.carousel->items();
        if (st.itemIndex >= 0 && st.itemIndex < static_cast<int>(items.size()))
            p.tweens.to(items[st.itemIndex].group, {.alpha = 1}, kCardFadeMs, Easing::outExpo);
    }
    // Input returns after 400 ms, well before the gate has finished fading.
    p.timers.after(kControlsBackMs, [this] { app_.screens.takeInput(); });
    closeParentalGate();
    app_.screens.cancelGate();
}

void ParentalGate::keyTouched(int digit) {
    if (filled_ >= 3) return;  // the shake is running
    SoundService& sound = app_.sound;
    sound.playReservedChannel(sound.named.clickSound, channel::click, 0);
    entered_[filled_] = digit;
    gateNumbers[filled_]->setText(std::to_string(digit));
    if (++filled_ < 3) return;

    // Compared only when all three are in, place by place: with 4, 0, 7 asked for, 0, 4, 7 fails.
    // filled_ stays at 3 in both cases, which blocks further digits until the slots are cleared.
    if (entered_ == gateRandomNumbers) {
        sound.playReservedChannel(correctGateSound, channel::gateAnswer, 0);
        closeParentalGate();
        app_.platform.timers.after(kHandOverMs, [this] {
            // The target may open an outside address: the gate was passed for it.
            links_.beginGatedAction();
            // nextScene is read now, 500 ms after the answer, so it must not change in between.
            // Only what the target does within this call falls between begin and end; work it puts
            // off to a timer does not.
            if (app_.title) app_.title->goToScene(app_.state.nextScene);
            links_.endGatedAction();
        });
    } else {
        sound.playReservedChannel(wrongGateSound, channel::gateAnswer, 0);
        gateShakeNum = 1;
        gateShakeLeft();
    }
}

void ParentalGate::gateShakeLeft() {
    // The first move covers 5 units from the centre, the later ones 10 from side to side, hence
    // the shorter time.
    const double ms = gateShakeNum == 1 ? kShakeShortMs : kShakeMs;
    app_.platform.tweens.to(app_.layers.parentalGateGroup, {.x = -kShakeX}, ms, Easing::outExpo,
                            [this] { gateShakeRight(); });
}

// The count goes up here only, once for each left and right pair. At kShakeSteps the panel goes
// back to the centre instead of right.
void ParentalGate::gateShakeRight() {
    Platform& p = app_.platform;
    ++gateShakeNum;
    if (gateShakeNum < kShakeSteps) {
        p.tweens.to(app_.layers.parentalGateGroup, {.x = kShakeX}, kShakeMs, Easing::outExpo,
                    [this] { gateShakeLeft(); });
        return;
    }
    p.tweens.to(app_.layers.parentalGateGroup, {.x = 0}, kShakeShortMs, Easing::outExpo);
    // The slots are emptied when the panel is at rest again, and only then does keyTouched accept
    // digits. The words asked for stay the same.
    p.timers.after(kShakeShortMs, [this] {
        for (Obj& slot : gateNumbers) slot->setText("");
        filled_ = 0;
    });
}

}  // namespace tb
