// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The scene catalogue: the nine farm scenes, with what the carousel shows and
// what the play scene needs to open each one.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tb {

struct SceneRecord {
    int id = 0;
    int world = 1;
    int imageID = 0;
    double w = 0, h = 0, offsetX = 0, offsetY = 0;
    std::string text1, text2;
    int sound = 0, intro = 0;
    std::string line1, line2, line3;
    double textOffsetX = 0, textOffsetY = 0;
    double spacing = 60, textScale = 1;
    double messageTime = 1800;
};

class SceneCatalogue {
public:
    static std::optional<SceneCatalogue> fromJson(const nlohmann::json& json, std::string& error);

    const std::vector<SceneRecord>& scenes() const { return scenes_; }
    // By id (which is also the position from 1), or null.
    const SceneRecord* byId(int id) const;
    // The n-th entry of the list (from 1), or null.
    const SceneRecord* atPosition(int n) const;

private:
    std::vector<SceneRecord> scenes_;
};

}  // namespace tb
