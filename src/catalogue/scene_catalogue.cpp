#include "catalogue/scene_catalogue.h"

namespace tb {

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
        try {
            SceneRecord s;
            s.id = j.value("id", static_cast<int>(i + 1));
            s.world = j.value("world", 1);
            s.imageID = j.at("imageID").get<int>();
            s.w = j.value("w", 363.0);
            s.h = j.value("h", 273.0);
            s.offsetX = j.value("offsetX", 0.0);
            s.offsetY = j.value("offsetY", 0.0);
            s.text1 = j.value("text1", "");
            s.text2 = j.value("text2", "");
            s.sound = j.value("sound", s.id);
            s.intro = j.value("intro", s.id);
            s.line1 = j.value("line1", "");
            s.line2 = j.value("line2", "");
            s.line3 = j.value("line3", "");
            s.textOffsetX = j.value("textOffsetX", 0.0);
            s.textOffsetY = j.value("textOffsetY", 0.0);
            s.spacing = j.value("spacing", 60.0);
            s.textScale = j.value("textScale", 1.0);
            s.messageTime = j.value("messageTime", 1800.0);
            if (s.id != static_cast<int>(i + 1)) {
                error = "scene " + std::to_string(i + 1) + " has id " + std::to_string(s.id);
                return std::nullopt;
            }
            c.scenes_.push_back(s);
        } catch (const nlohmann::json::exception& e) {
            error = "scene " + std::to_string(i + 1) + ": " + e.what();
            return std::nullopt;
        }
    }
    return c;
}

const SceneRecord* SceneCatalogue::byId(int id) const { return atPosition(id); }

const SceneRecord* SceneCatalogue::atPosition(int n) const {
    if (n < 1 || n > static_cast<int>(scenes_.size())) return nullptr;
    return &scenes_[n - 1];
}

}  // namespace tb
