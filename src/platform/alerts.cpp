// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/alerts.h"

namespace tb {

// Holds one open alert and passes it to the backend, whose report comes back through closed() and
// ends in the alert's handler.
void Alerts::show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                  std::function<void(int)> onAnswer) {
    open_ = Alert{title, message, buttons, std::move(onAnswer)};
    ui_.showAlert(*open_);
}

bool Alerts::answer(int button) {
    if (!open_ || button < 1 || button > static_cast<int>(open_->buttons.size())) return false;
    // Handler and alert are cleared first, so the handler can show the next alert without losing
    // it.
    auto done = std::move(open_->onAnswer);
    open_.reset();
    if (done) done(button);
    return true;
}

bool Alerts::dismiss() {
    if (!open_) return false;
    auto done = std::move(open_->onAnswer);
    open_.reset();
    if (done) done(0);
    return true;
}

void Alerts::closed(int chosen) {
    // 0 or an index out of range becomes a dismissal.
    if (!answer(chosen)) dismiss();
}

void Alerts::openURL(const std::string& url) {
    opened_.push_back(url);
    ui_.openURL(url);
}

std::vector<std::string> Alerts::takeOpenedURLs() {
    auto out = std::move(opened_);
    opened_.clear();
    return out;
}

}  // namespace tb
