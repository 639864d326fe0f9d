// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one way out of the game: every address goes to the platform's open-URL
// service through here. An address opens only while a grown-up action that
// began at the parental gate is under way, and only with the scheme https,
// http or one of the store schemes of the build record; anything else is
// refused with a diagnostic.
#include <optional>
#include <string>
#include <vector>

#include "core/app.h"

namespace tb {

// True for "https://HOST...", "http://HOST..." and "SCHEME:..." with SCHEME
// one of `storeSchemes` (compared without regard to case). Addresses with
// spaces or control characters are never safe.
bool isSafeAddress(const std::string& url, const std::vector<std::string>& storeSchemes);

class OutsideLinks {
public:
    explicit OutsideLinks(App& app) : app_(app) {}

    // Opens `url` if the gate was passed for the action under way and the
    // address is safe; true when it went to the platform.
    bool open(const std::string& url);

    // The gate's hand-over to its target runs between these two calls.
    void beginGatedAction() { gatedAction_ = true; }
    void endGatedAction() { gatedAction_ = false; }
    // A grown-up screen opened by a gate target (the options panel) keeps
    // the pass while it is the current screen; the screen ends it on leaving.
    void grantScreen(Screen screen);
    void endScreen() { grantedScreen_.reset(); }
    bool passed() const;

private:
    App& app_;
    bool gatedAction_ = false;
    std::optional<Screen> grantedScreen_;
};

}  // namespace tb
