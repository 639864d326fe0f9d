// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Alerts as a dialog of the page's own (SDL has no message boxes in the
// browser), answered by a tap or a key on its buttons; outside addresses in
// a new tab; files the game hands over as downloads. The page's dialog queues alerts behind one another and keeps
// the button chosen until the next input pump takes it.
#include <optional>

#include "platform/alerts.h"

namespace tb {

class PageDialog : public SystemUi {
public:
    void showAlert(const Alert& alert) override;
    void openURL(const std::string& url) override;
    bool handOverFile(const std::string& path) override;
    // How the game's alert closed since the last call: the button chosen
    // (1-based), or 0 without one (Escape); nothing when none has.
    std::optional<int> takeAnswer();
    // A message with an OK button whose answer the game does not wait for.
    static void showNotice(const std::string& title, const std::string& message);
};

}  // namespace tb
