// SPDX-License-Identifier: GPL-2.0-or-later
// The promotion settings from any text: the entry of every store it names
// (and of the stores the builds use) is read or refused with a reason, and
// what was read holds only plain file names for pictures it would fetch.
#include <nlohmann/json.hpp>

#include "fuzz_rig.h"
#include "platform/json_text.h"
#include "promo/promo_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tb;
    using namespace tb::fuzz;
    auto json = parseJsonText(textOf(data, size));
    if (!json) return 0;
    std::vector<std::string> stores = {"Google Play", "iTunes", "Amazon", "Amazon FTV"};
    if (json->is_object())
        for (const auto& [key, value] : json->items()) stores.push_back(key);
    for (const std::string& store : stores) {
        std::string why;
        auto entry = readStoreEntry(*json, store, why);
        check(entry.has_value() || !why.empty(), "a refused store entry gave no reason");
        if (!entry) continue;
        entry->rateThisAppURL();
        for (const PromoFile& file : entry->files) isPlainFileName(file.fileName);
    }
    double next = 0;
    assignTestGroups(*json, "Google Play", [&] { return next += 0.125; });
    json->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return 0;
}
