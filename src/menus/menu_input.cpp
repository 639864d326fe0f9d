// SPDX-License-Identifier: GPL-2.0-or-later
#include "menus/menu_input.h"

#include <nlohmann/json.hpp>

namespace tb {

// Builds a menu input from a remote-key event's JSON, reading absent fields as empty.
MenuInput MenuInput::remoteKey(const nlohmann::json& e) {
    MenuInput in;
    in.phase = e.value("phase", "");
    in.keyName = e.value("keyName", "");
    return in;
}

}  // namespace tb
