// SPDX-License-Identifier: GPL-2.0-or-later
#include "catalogue/title_character_data.h"

#include <nlohmann/json.hpp>

namespace tb {

namespace {

// Loads the title girl's parts and the animals, and finds a part by name. Required fields are read
// with calls that throw when a key is absent or of the wrong type; `fromJson` catches these and
// turns them into `error`, so a load gives complete data or nothing. This helper relies on that:
// an absent pair keeps the defaults, but a malformed one throws, so it must be called inside the
// try block.
void pair(const nlohmann::json& j, const char* key, double& a, double& b) {
    if (!j.contains(key)) return;
    const auto& v = j.at(key);
    a = v.at(0).get<double>();
    b = v.at(1).get<double>();
}

}  // namespace

// The first part of that name wins. The pointer leads into `girlParts` and is lost if that vector
// grows.
const GirlPart* TitleCharacterData::part(const std::string& name) const {
    for (const GirlPart& p : girlParts)
        if (p.part == name) return &p;
    return nullptr;
}

std::optional<TitleCharacterData> TitleCharacterData::fromJson(const nlohmann::json& json, std::string& error) {
    if (!json.is_object() || !json.contains("girl") || !json.contains("animals")) {
        error = "the title character data needs a girl and a list of animals";
        return std::nullopt;
    }
    TitleCharacterData d;
    try {
        for (const auto& j : json.at("girl").at("parts")) {
            GirlPart p;
            p.part = j.at("part").get<std::string>();
            p.image = j.at("image").get<std::string>();
            p.w = j.at("w").get<double>();
            p.h = j.at("h").get<double>();
            // Optional fields take their default only when absent; a present value of the wrong
            // type still throws.
            p.relativeTo = j.value("relativeTo", "figure");
            pair(j, "offset", p.offsetX, p.offsetY);
            pair(j, "anchor", p.anchorX, p.anchorY);
            p.rotation = j.value("rotation", 0.0);
            p.mirrored = j.value("mirrored", false);
            d.girlParts.push_back(p);
        }
        d.girlStacking = json.at("girl").value("stacking", std::vector<std::string>{});
        for (const auto& j : json.at("animals")) {
            TitleAnimalRecord a;
            a.name = j.at("name").get<std::string>();
            a.image = j.at("image").get<std::string>();
            a.w = j.at("w").get<double>();
            a.h = j.at("h").get<double>();
            pair(j, "scale", a.scaleX, a.scaleY);
            pair(j, "position", a.x, a.y);
            a.minX = j.at("minX").get<double>();
            a.maxX = j.at("maxX").get<double>();
            a.eyelids = j.at("eyelids").get<std::string>();
            a.eyelidsW = j.at("eyelidsW").get<double>();
            a.eyelidsH = j.at("eyelidsH").get<double>();
            pair(j, "eyelidsScale", a.eyelidsScaleX, a.eyelidsScaleY);
            pair(j, "eyelidsOffset", a.eyelidsOffsetX, a.eyelidsOffsetY);
            d.animals.push_back(a);
        }
    } catch (const nlohmann::json::exception& e) {
        // The records read so far are dropped with `d`.
        error = e.what();
        return std::nullopt;
    }
    // These parts must be present for a load to succeed, so code using loaded data can look them
    // up without meeting null, as long as `girlParts` is unchanged. Extra parts are accepted.
    for (const char* needed : {"legs", "leftArm", "rightArm1", "rightArm2", "torso", "head", "hair", "eyelids"})
        if (!d.part(needed)) {
            error = std::string("the girl has no ") + needed;
            return std::nullopt;
        }
    return d;
}

}  // namespace tb
