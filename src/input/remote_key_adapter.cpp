// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/remote_key_adapter.h"

#include <nlohmann/json.hpp>

#include "core/app.h"

namespace tb {

RemoteKeyAdapter::~RemoteKeyAdapter() {
    if (attachTimer_) app_.platform.timers.cancel(attachTimer_);
    if (keyListener_) app_.platform.events.removeKeyListener(keyListener_);
}

void RemoteKeyAdapter::load() {
    if (loaded_) return;
    loaded_ = true;
    Platform& p = app_.platform;
    table_ = KeyTable::choose(p.facts.platformName, app_.myData.isFireTV);
    installAppEventFunctions(app_.eventFunctions, p);
    attachTimer_ = p.timers.after(kAttachDelayMs, [this] {
        attachTimer_ = 0;
        keyListener_ = app_.platform.events.addKeyListener([this](KeyEvent& key) { return onKey(key); });
    });
}

nlohmann::json RemoteKeyAdapter::remoteKeyFields(const KeyEvent& key, const std::string& keyName) {
    // The raw event's own fields, with the new name and phase; it carries no
    // modifier flags, descriptor or time of its own.
    return {
        {"keyName", keyName},
        {"phase", key.phase == "down" ? "began" : "ended"},
        {"nativeKeyCode", key.nativeKeyCode},
        {"device", key.device},
    };
}

// The raw event itself is left as it came: a key without an app key name
// goes on to the later listeners and the platform unchanged.
bool RemoteKeyAdapter::onKey(const KeyEvent& key) {
    const std::string keyName = table_.nameFor(key.nativeKeyCode, key.device);
    if (keyName.empty()) return false;
    const nlohmann::json fields = remoteKeyFields(key, keyName);
    if (debugLevel_ >= 1)
        app_.print(keyName + " :" + std::to_string(key.nativeKeyCode) + " :" + fields["phase"].get<std::string>());
    app_.eventFunctions.post(kEventName, fields, debugLevel_ >= 2 ? 2 : 0);
    return true;
}

}  // namespace tb
