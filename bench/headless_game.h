// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The whole game on the headless backend with the real content pack and a
// documents folder of its own, for benchmarks.
#include <filesystem>
#include <string>

#include "platform/headless/driver.h"
#include "platform/headless/headless_backend.h"
#include "shell/game.h"

namespace tb::bench {

struct HeadlessGame {
    explicit HeadlessGame(const std::string& name) : documents(prepare(name)) { platform.diagnostics.setEnabled(false); }
    ~HeadlessGame() { std::filesystem::remove_all(documents); }

    static std::string prepare(const std::string& name) {
        const auto dir = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir.string();
    }

    // Scene 1 opened from this stickerData.txt and past its opening, for a
    // player whose saved settings leave out every first-run prompt.
    void openSceneWithLayout(const std::string& stickerData) {
        platform.storage.writeDocument("stickerData.txt", stickerData);
        platform.storage.writeDocument("savedData.txt",
                                       R"({"appOpenNum": 1, "showPopupAt": 0, "convertedStickers": true,
                                           "convertedFavorite": true, "enableSounds": true})");
        game.start(1);
        driver.advance(9000);
    }

    std::string documents;
    HeadlessBackend backend{1280, 720, HeadlessNet::offline};
    PlatformConfig config{documents, TILLOWBY_RESOURCES_DIR, {}, 1};
    Platform platform{backend, config};
    Game game{platform, loadBuildRecord(platform.storage, platform.diagnostics)};
    HeadlessDriver driver{platform, nullptr};
};

}  // namespace tb::bench
