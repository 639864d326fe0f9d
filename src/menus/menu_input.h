// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One input event of the menu screens: a touch on a named control, a touch
// anywhere (the carousel), the app's remote-key event or a raw key event.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/events.h"
#include "platform/touch.h"

namespace tb {

struct MenuInput {
    // Touches: "began", "moved", "ended", "cancelled". Remote keys: "began",
    // "ended". Raw keys: "down", "up".
    std::string phase;
    std::string targetName;  // name of the touched control ("" for keys and screen-wide touches)
    std::string keyName;     // set for keys only
    bool rawKey = false;
    double x = 0, y = 0, xStart = 0, yStart = 0;

    bool isKey() const { return !keyName.empty(); }
    // The start of a touch; for keys, a press ("began", or "down" of any key but "menu").
    bool isStart() const {
        if (!isKey()) return phase == "began";
        if (rawKey) return phase == "down" && keyName != "menu";
        return phase == "began";
    }
    // The end of a touch or the release of a key ("up" of any key but "menu").
    bool isEnd() const {
        if (!isKey()) return phase == "ended";
        if (rawKey) return phase == "up" && keyName != "menu";
        return phase == "ended";
    }
    // A touch the system ended for the user (the window lost the input).
    bool isCancelled() const { return !isKey() && phase == "cancelled"; }

    static MenuInput touch(const TouchEvent& e) {
        MenuInput in;
        in.phase = touchPhaseName(e.phase);
        if (e.target) in.targetName = e.target->name;
        in.x = e.x;
        in.y = e.y;
        in.xStart = e.xStart;
        in.yStart = e.yStart;
        return in;
    }
    static MenuInput key(const KeyEvent& e) {
        MenuInput in;
        in.phase = e.phase;
        in.keyName = e.keyName;
        in.rawKey = true;
        return in;
    }
    // The app's remote-key event: {"keyName": ..., "phase": "began" | "ended"}.
    static MenuInput remoteKey(const nlohmann::json& e);
};

}  // namespace tb
