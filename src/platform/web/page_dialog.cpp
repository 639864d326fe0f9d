// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/page_dialog.h"

#include <cstdio>

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

namespace tb {

namespace {

// Module.dialog comes with the page (packaging/web/page/dialog.js).
EM_JS(void, showInPage, (const char* title, const char* message, const char* buttons, bool fromGame), {
    Module.dialog.alert(UTF8ToString(title), UTF8ToString(message), JSON.parse(UTF8ToString(buttons)), fromGame);
});

EM_JS(int, takeInPageAnswer, (), { return Module.dialog.takeAnswer(); });

// Without the opener: the new tab cannot reach back into the game's page.
EM_JS(void, openInNewTab, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });

// The file's bytes as a download of its own name: a Blob's address clicked
// in a link with the download attribute.
EM_JS(void, downloadFromPage, (const char* path), {
    const file = UTF8ToString(path);
    const name = file.slice(file.lastIndexOf('/') + 1);
    const type = name.toLowerCase().endsWith('.png') ? 'image/png' : 'application/octet-stream';
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([FS.readFile(file)], { type }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    // Once the browser has taken the bytes.
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
});

}  // namespace

void PageDialog::showAlert(const Alert& alert) {
    showInPage(alert.title.c_str(), alert.message.c_str(), nlohmann::json(alert.buttons).dump().c_str(), true);
}

void PageDialog::showNotice(const std::string& title, const std::string& message) {
    showInPage(title.c_str(), message.c_str(), "[\"OK\"]", false);
}

void PageDialog::openURL(const std::string& url) { openInNewTab(url.c_str()); }

// The page's memory keeps no copy once the download has it.
bool PageDialog::handOverFile(const std::string& path) {
    downloadFromPage(path.c_str());
    std::remove(path.c_str());
    return true;
}

std::optional<int> PageDialog::takeAnswer() {
    const int chosen = takeInPageAnswer();
    if (chosen == 0) return std::nullopt;
    return chosen < 0 ? 0 : chosen;  // closed without a button
}

}  // namespace tb
