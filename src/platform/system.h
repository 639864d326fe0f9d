// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// System facts, all settable from the command line so every device case can
// be tried on the desktop.
#include <string>

namespace tb {

struct SafeInsets {
    double left = 0, top = 0, right = 0, bottom = 0;  // content units cut off by notches and corners
};

struct SystemFacts {
    std::string platformName = "Linux";  // "Android", "iPhone OS", "Mac OS X", "Win", ...
    std::string environment = "simulator";  // "simulator" or "device"
    std::string model = "Desktop";
    std::string country = "US";
    SafeInsets safeInsets;
    bool statusBarHidden = false;
    bool multitouch = false;
};

}  // namespace tb
