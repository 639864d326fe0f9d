// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/app_events.h"

#include <nlohmann/json.hpp>

#include <sstream>

#include "platform/platform.h"

namespace tb {

namespace {

// Connects the app-wide listen, ignore and post functions to the platform's event service, and
// formats events as text for debugging. A post builds a full event from the caller's fields, may
// print it as a table, delivers it, then may print a closing line. The helpers here only shape
// that table.
constexpr size_t kDumpColumn = 30;

const char* typeName(const nlohmann::json& v) {
    if (v.is_string()) return "string";
    if (v.is_number()) return "number";
    if (v.is_boolean()) return "boolean";
    if (v.is_null()) return "nil";
    return "table";
}

std::string valueText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer() || v.is_number_unsigned()) return v.dump();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Whole floats print without a fraction: 3.0 gives "3", while 2.5 goes through the stream
        // below, at up to 14 significant digits.
        if (d == static_cast<double>(static_cast<long long>(d))) return std::to_string(static_cast<long long>(d));
        std::ostringstream out;
        out.precision(14);
        out << d;
        return out.str();
    }
    if (v.is_boolean() || v.is_null()) return v.dump();
    return "table";
}

// Text already at or past the column is left whole, not cut.
std::string padded(std::string s) {
    if (s.size() < kDumpColumn) s.append(kDumpColumn - s.size(), ' ');
    return s;
}

}  // namespace

std::string tableDump(const nlohmann::json& table) {
    std::string out = "Table Dump:\n-----\n";
    if (!table.is_object() || table.empty()) out += "empty\n";
    else
        for (const auto& [key, value] : table.items())  // an object's keys come sorted
            out += padded(key + " (string)") + " == " + padded(valueText(value) + " (" + typeName(value) + ")") + "\n";
    return out + "-----";
}

// A second call changes nothing and returns false. The stored functions keep a pointer to
// `platform`, so it must outlive them.
bool installAppEventFunctions(AppEventFunctions& functions, Platform& platform) {
    if (functions.installed()) return false;
    Platform* p = &platform;
    functions.listen = [p](const std::string& name, AppEventFunctions::Listener listener) {
        return p->events.listen(name, std::move(listener));
    };
    functions.ignore = [p](const std::string&, ListenerId listener) { p->events.ignore(listener); };
    functions.post = [p](const std::string& name, const nlohmann::json& fields, int debugLevel) {
        // Works on a copy, so the caller's fields stay as they were; fields that are not an object
        // are replaced by an empty one. `name` is overwritten, but a time the caller gave is kept.
        nlohmann::json event = fields.is_object() ? fields : nlohmann::json::object();
        event["name"] = name;
        if (!event.contains("time")) event["time"] = p->now();
        // Level 2 prints the table before delivery and level 1 the line after it, so at level 2
        // both frame whatever the listeners print during the post.
        if (debugLevel >= 2) {
            std::istringstream dump(tableDump(event));
            for (std::string line; std::getline(dump, line);) p->diagnostics.print(line);
        }
        p->events.post(name, event);
        if (debugLevel >= 1) p->diagnostics.print("post( '" + name + "' )");
    };
    return true;
}

}  // namespace tb
