// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Native modal alerts answered by button index (1-based), opening
// addresses in the store app or the browser, and files handed to the user.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tb {

struct Alert {
    std::string title, message;
    std::vector<std::string> buttons;
    std::function<void(int)> onAnswer;  // the button, 1-based; 0 when closed without one
};

// What a backend shows; the headless one keeps the alert open until a
// script answers or closes it.
class SystemUi {
public:
    virtual ~SystemUi() = default;
    virtual void showAlert(const Alert& alert) = 0;
    virtual void openURL(const std::string& url) = 0;
    // Hands a file the game wrote over to the user, where the user cannot
    // reach the game's files (a browser's download), and removes it; false
    // where files stay where they were written.
    virtual bool handOverFile(const std::string& /*path*/) { return false; }
};

class Alerts {
public:
    explicit Alerts(SystemUi& ui) : ui_(ui) {}
    void show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
              std::function<void(int)> onAnswer);
    // Answers the open alert; false when none is open or the index is out of range.
    bool answer(int button);
    // Ends the open alert without a button (Escape, the box's close button,
    // a box that could not be shown): its handler hears 0, so what waits on
    // the answer goes on as after a "no", and the next alert may show.
    // False when none is open.
    bool dismiss();
    // How a backend reports its box closed: the 1-based button chosen, or
    // 0 when it closed without one.
    void closed(int chosen);
    const std::optional<Alert>& open() const { return open_; }

    void openURL(const std::string& url);
    // Addresses opened since the last take.
    std::vector<std::string> takeOpenedURLs();

    bool handOverFile(const std::string& path) { return ui_.handOverFile(path); }

private:
    SystemUi& ui_;
    std::optional<Alert> open_;
    std::vector<std::string> opened_;
};

}  // namespace tb
