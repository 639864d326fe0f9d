// SPDX-License-Identifier: GPL-2.0-or-later
#include "catalogue/scene_catalogue.h"

#include <nlohmann/json.hpp>

#include "platform/json_text.h"

namespace tb {

// Turns the scene list into records and looks them up by position. Reading is strict: a present
// field of the wrong kind, a missing image number or an id out of step with its place rejects the
// whole catalogue, and `error` names the scene, counted from 1. Because ids are forced to match
// positions, lookup is plain indexing with a bounds check and needs no search.
std::optional<SceneCatalogue> SceneCatalogue::fromJson(const nlohmann::json& json, std::string& error) {
    if (!json.is_array() || json.empty()) {
        error = "the scene catalogue is not a list of scenes";
        return std::nullopt;
    }
    SceneCatalogue c;
    for (size_t i = 0; i < json.size(); ++i) {
        const auto& j = json[i];
        if (!j.is_object()) {
            error = "scene " + std::to_string(i + 1) + " is not a record";
            return std::nullopt;
        }
        // A value that is present must be of its kind and in range.
        std::string fault;
        // An absent key gives the fallback without complaint. A bad value also gives the fallback
        // but sets `fault`, so reading goes on and the scene is refused at the end; a later fault
        // replaces an earlier one.
        auto number = [&](const char* key, auto fallback, auto read, const char* kind) {
            auto it = j.find(key);
            if (it == j.end()) return fallback;
            auto v = read(*it);
            if (!v || !it->is_number()) fault = std::string("\"") + key + "\" is not " + kind;
            return v.value_or(fallback);
        };
        auto whole = [&](const char* key, int fallback) {
            return number(key, fallback, readIntNumber, "a whole number in range");
        };
        auto real = [&](const char* key, double fallback) { return number(key, fallback, readRealNumber, "a number"); };
        auto text = [&](const char* key) {
            auto it = j.find(key);
            if (it == j.end()) return std::string();
            if (!it->is_string()) fault = std::string("\"") + key + "\" is not a text";
            return it->is_string() ? it->get<std::string>() : std::string();
        };
        SceneRecord s;
        // A scene without an id takes its place in the list, and `sound` and `intro` in turn
        // default to that id: the third scene gets 3 for all of them.
        s.id = whole("id", static_cast<int>(i + 1));
        s.world = whole("world", 1);
        if (!j.contains("imageID")) fault = "\"imageID\" is missing";
        s.imageID = whole("imageID", 0);
        s.w = real("w", 363.0);
        s.h = real("h", 273.0);
        s.offsetX = real("offsetX", 0.0);
        s.offsetY = real("offsetY", 0.0);
        s.text1 = text("text1");
        s.text2 = text("text2");
        s.sound = whole("sound", s.id);
        s.intro = whole("intro", s.id);
        s.line1 = text("line1");
        s.line2 = text("line2");
        s.line3 = text("line3");
        s.textOffsetX = real("textOffsetX", 0.0);
        s.textOffsetY = real("textOffsetY", 0.0);
        s.spacing = real("spacing", 60.0);
        s.textScale = real("textScale", 1.0);
        s.messageTime = real("messageTime", 1800.0);
        // Keeps the rule `byId` rests on. An id of 5 in third place gives "scene 3: has id 5"; a
        // fault already found is kept instead.
        if (fault.empty() && s.id != static_cast<int>(i + 1))
            fault = "has id " + std::to_string(s.id);
        if (!fault.empty()) {
            error = "scene " + std::to_string(i + 1) + ": " + fault;
            return std::nullopt;
        }
        c.scenes_.push_back(s);
    }
    return c;
}

const SceneRecord* SceneCatalogue::byId(int id) const { return atPosition(id); }

// The pointer leads into `scenes_`, so it is good only while this catalogue lives.
const SceneRecord* SceneCatalogue::atPosition(int n) const {
    if (n < 1 || n > static_cast<int>(scenes_.size())) return nullptr;
    return &scenes_[n - 1];
}

}  // namespace tb
