// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The app-wide event functions `listen`, `ignore` and `post`: named events
// that any part of the app posts and listens to, stamped with their name and
// time, with optional printing of what is posted.
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/events.h"

namespace tb {

class Platform;

struct AppEventFunctions {
    using Listener = std::function<void(const nlohmann::json&)>;
    std::function<ListenerId(const std::string& name, Listener listener)> listen;
    std::function<void(const std::string& name, ListenerId listener)> ignore;
    // Sends an event carrying a copy of `fields` (an object, or null for none)
    // with `name` set and `time` set when missing. Debug level 2 or more
    // prints the event as a table dump before sending, 1 or more a line after.
    std::function<void(const std::string& name, const nlohmann::json& fields, int debugLevel)> post;

    bool installed() const { return static_cast<bool>(post); }
};

// Installs the functions on `functions` unless a `post` is there already;
// true when it installed them.
bool installAppEventFunctions(AppEventFunctions& functions, Platform& platform);

// "Table Dump:", "-----", one line per field sorted by key (key and value,
// each followed by its type in parentheses and padded to 30 characters,
// joined by " == "), or "empty" for none, and a closing "-----".
std::string tableDump(const nlohmann::json& table);

}  // namespace tb
