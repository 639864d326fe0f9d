// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/app.h"

namespace tb {

// Builds the shared context and answers small questions about it; `sound` is built from `saved`
// and the `version` member, so both must stay declared before it.
App::App(Platform& p, BuildRecord v)
    : platform(p), version(std::move(v)), saved(p), sound(p, saved, version.root, version.appStore) {}

// Leading slashes are dropped to avoid doubling: "//a.png" becomes root + "/a.png".
std::string App::asset(const std::string& path) const {
    size_t start = 0;
    while (start < path.size() && path[start] == '/') ++start;
    return version.root + "/" + path.substr(start);
}

void App::makeButtonsActive() {
    note("MAKE BUTTONS ACTIVE");
    screens.takeInput();
}

void App::logAnalyticEvent(const std::string&, const std::map<std::string, std::string>&) const {
    if (!state.analyticsEnabled) return;
}

bool App::isTVDevice() const { return myData.isFireTV || version.appStore == "Ouya"; }

}  // namespace tb
