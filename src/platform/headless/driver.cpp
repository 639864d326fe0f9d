// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/headless/driver.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/gamepad.h"
#include "platform/number_text.h"
#include "platform/render/scene_renderer.h"

namespace tb {

namespace {

// What a script may ask for in one command.
constexpr double kMaxAdvanceMs = 4 * 60 * 60 * 1000;  // 4 hours of virtual time
constexpr double kMaxTouchCoordinate = 1000000;       // content units; beyond the edge of any screen size
constexpr long long kMaxTouchId = 20;                 // the mouse is 1, fingers count on from 2
constexpr double kMaxWheelNotches = 100;              // far more than any wheel turns in a frame

// Three decimals keep the dump short and steady: 16.666667 prints as 16.667, and halves round away
// from zero.
double rounded(double v) { return std::round(v * 1000) / 1000; }

// A node is shown only if its whole chain of parents is. A child with alpha 1 under a parent with
// alpha 0 still appears in the dump, with "alpha" 1 and "visible" false.
nlohmann::json dumpNode(const DisplayObject& o, bool parentShown) {
    const bool shown = parentShown && o.isVisible && o.alpha > 0;
    const Bounds b = o.contentBounds();
    nlohmann::json n = {
        {"type", objectTypeName(o.type())},
        {"name", o.name},
        {"image", o.imagePath},
        {"text", o.text()},
        {"x", rounded(o.x)},
        {"y", rounded(o.y)},
        {"rotation", rounded(o.rotation)},
        {"xScale", rounded(o.xScale)},
        {"yScale", rounded(o.yScale)},
        {"alpha", rounded(o.alpha)},
        {"visible", shown},
        {"bounds", {rounded(b.xMin), rounded(b.yMin), rounded(b.xMax), rounded(b.yMax)}},
    };
    nlohmann::json kids = nlohmann::json::array();
    for (const auto& c : o.children()) kids.push_back(dumpNode(*c, shown));
    n["children"] = std::move(kids);
    return n;
}

// The "error" key is what tells a failed command's line from a query's answer.
nlohmann::json error(const std::string& message) { return {{"error", message}}; }

}  // namespace

nlohmann::json dumpTree(const DisplayObject& root) { return dumpNode(root, true); }

// The platform is held by reference, so it must outlive the driver. An empty gameState is allowed.
HeadlessDriver::HeadlessDriver(Platform& platform, std::function<nlohmann::json()> gameState)
    : platform_(platform), gameState_(std::move(gameState)) {}

// Time moves in whole frames, so it can end past the target: from 0, advance 20 runs frames at
// 16.67 and 33.33 ms. The next advance counts from there. With 0 ms no frame runs.
void HeadlessDriver::advance(double ms) {
    using Clock = std::chrono::steady_clock;
    // Frame times are whole multiples of the frame length, so no error builds up.
    const double target = platform_.now() + ms;
    Clock::time_point lastFrame = Clock::now();
    // The small slack absorbs floating-point error. Without it, a third frame landing a hair under
    // 50 ms would make advance 50 run a fourth.
    while (platform_.now() + 1e-6 < target) {
        // While a request is in flight the virtual clock runs no faster than
        // the real one, so a time-out waits as long as on a device; the wait
        // goes to the network.
        if (platform_.net.inFlight() > 0) {
            const auto due = lastFrame + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double, std::milli>(kFrameMs));
            // The wait may return early when the network stirs, so the clock is read again until
            // the full frame length has gone by.
            for (auto now = Clock::now(); now < due; now = Clock::now())
                platform_.net.waitForActivity(std::chrono::duration<double, std::milli>(due - now).count());
        }
        // Taken before the frame runs, so real time spent inside runFrame counts towards the next
        // frame's wait.
        lastFrame = Clock::now();
        platform_.runFrame((platform_.frameCount() + 1) * kFrameMs);
    }
}

nlohmann::json HeadlessDriver::state() const {
    // The game's keys go in first, so the driver's own values win if a name below is the same. The
    // result must be an object for the keyed writes to work.
    nlohmann::json s = gameState_ ? gameState_() : nlohmann::json::object();
    s["contentScale"] = platform_.screen().contentScale;
    s["imageSuffix"] = platform_.screen().imageSuffix;
    s["timeMs"] = rounded(platform_.now());
    s["frame"] = platform_.frameCount();
    const auto& alert = platform_.alerts.open();
    // The key is present even with no alert open, as null, so a script can test it without
    // checking for its existence.
    s["alert"] = alert ? nlohmann::json{{"title", alert->title}, {"message", alert->message}, {"buttons", alert->buttons}}
                       : nlohmann::json(nullptr);
    return s;
}

// Input commands print nothing on success and an error line on bad arguments. A bad command
// doesn't end the script: the "return reply(...), true" form prints the error and carries on.
bool HeadlessDriver::execute(const std::string& rawLine, std::ostream& out) {
    // A # starts a comment anywhere, even inside a word. With no # the search gives npos and
    // substr keeps the whole line.
    std::string line = rawLine.substr(0, rawLine.find('#'));
    std::istringstream in(line);
    std::string command;
    if (!(in >> command)) return true;
    // Names and texts come from outside (script words, the pack, the game), so
    // bytes that are not UTF-8 are replaced rather than allowed to stop the dump.
    auto reply = [&](const nlohmann::json& j) {
        // Flushed after each reply so a program reading through a pipe gets its answer before it
        // sends the next command.
        out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n" << std::flush;
    };
    // The next word, or "" when the line has no more.
    auto word = [&] {
        std::string w;
        in >> w;
        return w;
    };

    if (command == "advance") {
        const auto ms = numberIn(word(), 0, kMaxAdvanceMs);
        if (!ms) return reply(error("advance needs a time in ms from 0 to 14400000 (4 hours)")), true;
        advance(*ms);
    } else if (command == "touch") {
        TouchPhase phase;
        // Each call to word() uses up input, so the words are read in separate statements in the
        // order of the command. Folding them into one call's arguments would leave that order
        // open.
        const std::string phaseName = word();
        const auto x = numberIn(word(), -kMaxTouchCoordinate, kMaxTouchCoordinate);
        const auto y = numberIn(word(), -kMaxTouchCoordinate, kMaxTouchCoordinate);
        const std::string idWord = word();
        // A missing ID means 1, the mouse. A present but bad one gives no value and is refused
        // below.
        const auto id = idWord.empty() ? 1 : wholeNumberIn(idWord, 1, kMaxTouchId);
        // The phase is parsed first, so it is set whenever this check passes.
        if (!parseTouchPhase(phaseName, phase) || !x || !y || !id)
            return reply(error("touch needs PHASE X Y [ID]: X and Y from -1000000 to 1000000, ID from 1 to 20")), true;
        // Stamped with virtual time, so gaps between touches follow the script's advances and not
        // how fast it is read.
        platform_.touch.deliver(static_cast<int>(*id), phase, *x, *y, platform_.now());
    } else if (command == "wheel") {
        const auto dx = numberIn(word(), -kMaxWheelNotches, kMaxWheelNotches);
        const auto dy = numberIn(word(), -kMaxWheelNotches, kMaxWheelNotches);
        const std::string modifier = word();
        if (!dx || !dy || (!modifier.empty() && modifier != "shift"))
            return reply(error("wheel needs DX DY [shift]: DX and DY from -100 to 100")), true;
        WheelEvent wheel;
        wheel.dx = *dx;
        wheel.dy = *dy;
        // The check above let through only "shift" or nothing, so a non-empty word is enough here.
        wheel.shift = !modifier.empty();
        platform_.events.deliverWheel(wheel);
    } else if (command == "key") {
        KeyEvent key;
        key.phase = word();
        key.keyName = word();
        std::string codeWord = word(), modifier = word();
        // The code may be left out before ctrl. In "key down a ctrl" the word ctrl lands in
        // codeWord, and the swap leaves the code empty, which then counts as 0.
        if (codeWord == "ctrl" && modifier.empty()) std::swap(codeWord, modifier);
        const auto code = codeWord.empty() ? 0 : wholeNumberIn(codeWord, 0, std::numeric_limits<int>::max());
        if ((key.phase != "down" && key.phase != "up") || key.keyName.empty() || !code ||
            (!modifier.empty() && modifier != "ctrl"))
            return reply(error("key needs PHASE NAME [CODE] [ctrl], CODE from 0 to 2147483647")), true;
        key.nativeKeyCode = static_cast<int>(*code);
        key.ctrl = !modifier.empty();
        // As in the window, Escape pressed over an open alert closes the alert
        // and goes no further.
        if (key.phase != "down" || key.keyName != "escape" || !platform_.alerts.dismiss())
            platform_.events.deliverKey(key);
    } else if (command == "pad") {
        const std::string phase = word();
        const auto button = padButtonNamed(word());
        if ((phase != "down" && phase != "up") || !button)
            return reply(error("pad needs PHASE BUTTON: PHASE down or up, BUTTON one of up, down, left, right, a, b, "
                               "x, y, start, back")),
                   true;
        deliverPadButton(platform_.events, *button, phase == "down");
    } else if (command == "alert") {
        const std::string answer = word();
        if (answer == "close") {
            if (!platform_.alerts.dismiss()) reply(error("no open alert"));
        } else {
            // Buttons are counted from 1, so 0 is refused. The int limit keeps the cast below
            // exact.
            const auto button = wholeNumberIn(answer, 1, std::numeric_limits<int>::max());
            if (!button || !platform_.alerts.answer(static_cast<int>(*button)))
                reply(error("no open alert with that button"));
        }
    } else if (command == "dump") {
        reply(dumpTree(*platform_.stage));
    } else if (command == "state") {
        reply(state());
    } else if (command == "audio") {
        reply(platform_.audio.takeLog());
    } else if (command == "urls") {
        reply(platform_.alerts.takeOpenedURLs());
    } else if (command == "screenshot") {
        // The file name is a single word, so it can't hold spaces.
        const std::string file = word();
        if (file.empty()) return reply(error("screenshot needs a file")), true;
        auto picture = platform_.captureScreen();
        // A capture that gave no picture is never passed to the writer. Both failures print the
        // same error, and success prints nothing.
        if (!picture || !shots_.write(*picture, file)) reply(error("could not write " + file));
    } else if (command == "quit") {
        return false;
    } else {
        reply(error("unknown command: " + command));
    }
    // The game may have asked to end while this command ran, so the request is checked after each
    // one.
    return !platform_.quitRequested();
}

void HeadlessDriver::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line))
        if (!execute(line, out)) return;
}

}  // namespace tb
