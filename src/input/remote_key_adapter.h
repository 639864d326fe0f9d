// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Turns raw key events into the app's remote-key event "onFTVKey": a TV
// remote, a game controller or the desktop keyboard, as app key names
// ("up", "select", "back", ...) with the phases "began" and "ended". A key
// with an app key name is consumed, so the platform's own handling (leaving
// the app on the back key) does not take place; any other key is left alone.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "input/key_table.h"
#include "platform/events.h"
#include "platform/timers.h"

namespace tb {

struct App;

class RemoteKeyAdapter {
public:
    static constexpr const char* kEventName = "onFTVKey";
    static constexpr double kAttachDelayMs = 100;

    // `debugLevel` 1 prints each key as "name :code :phase", 2 also dumps
    // each event it posts.
    explicit RemoteKeyAdapter(App& app, int debugLevel = 0) : app_(app), debugLevel_(debugLevel) {}
    ~RemoteKeyAdapter();
    RemoteKeyAdapter(const RemoteKeyAdapter&) = delete;
    RemoteKeyAdapter& operator=(const RemoteKeyAdapter&) = delete;

    // Chooses the key table, installs the app-wide event functions unless
    // they exist, and attaches the raw-key listener 100 ms later.
    void load();
    bool loaded() const { return loaded_; }
    bool listening() const { return keyListener_ != 0; }
    const KeyTable& table() const { return table_; }

    // The raw-key listener: true when the key had an app key name and was
    // posted as "onFTVKey".
    bool onKey(const KeyEvent& key);

    // The "onFTVKey" fields of a raw key event with an app key name.
    static nlohmann::json remoteKeyFields(const KeyEvent& key, const std::string& keyName);

private:
    App& app_;
    int debugLevel_;
    KeyTable table_;
    bool loaded_ = false;
    TimerId attachTimer_ = 0;
    ListenerId keyListener_ = 0;
};

}  // namespace tb
