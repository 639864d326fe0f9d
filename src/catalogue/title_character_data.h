// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The title figures' data from the content pack: the girl's body parts and
// where they sit, and the five title animals with their eyelids.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tb {

struct GirlPart {
    std::string part, image;
    double w = 0, h = 0;
    std::string relativeTo;  // "figure", "legs" or "head"
    double offsetX = 0, offsetY = 0;
    double anchorX = 0.5, anchorY = 0.5;
    double rotation = 0;
    bool mirrored = false;
};

struct TitleAnimalRecord {
    std::string name, image;
    double w = 0, h = 0;
    double scaleX = 1, scaleY = 1;
    double x = 0, y = 0;  // rest position from the screen centre
    double minX = 0, maxX = 0;
    std::string eyelids;
    double eyelidsW = 0, eyelidsH = 0;
    double eyelidsScaleX = 1, eyelidsScaleY = 1;
    double eyelidsOffsetX = 0, eyelidsOffsetY = 0;
};

struct TitleCharacterData {
    std::vector<GirlPart> girlParts;
    std::vector<std::string> girlStacking;  // back to front
    std::vector<TitleAnimalRecord> animals;

    const GirlPart* part(const std::string& name) const;
    bool empty() const { return girlParts.empty() && animals.empty(); }

    static std::optional<TitleCharacterData> fromJson(const nlohmann::json& json, std::string& error);
};

}  // namespace tb
