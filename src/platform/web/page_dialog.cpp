// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/page_dialog.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

namespace tb {

namespace {

// Module.dialog comes with the page (packaging/web/page/dialog.js).
EM_JS(void, showInPage, (const char* title, const char* message, const char* buttons), {
    Module.dialog.alert(UTF8ToString(title), UTF8ToString(message), JSON.parse(UTF8ToString(buttons)), true);
});

EM_JS(int, takeInPageAnswer, (), { return Module.dialog.takeAnswer(); });

// Without the opener: the new tab cannot reach back into the game's page.
EM_JS(void, openInNewTab, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });

}  // namespace

void PageDialog::showAlert(const Alert& alert) {
    showInPage(alert.title.c_str(), alert.message.c_str(), nlohmann::json(alert.buttons).dump().c_str());
}

void PageDialog::openURL(const std::string& url) { openInNewTab(url.c_str()); }

std::optional<int> PageDialog::takeAnswer() {
    const int chosen = takeInPageAnswer();
    if (chosen == 0) return std::nullopt;
    return chosen < 0 ? 0 : chosen;  // closed without a button
}

}  // namespace tb
