// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// An open play scene with a given saved layout, for tests that tap, drag and
// watch placed stickers frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "particles/particles.h"
#include "play/play_scene.h"
#include "support/game_harness.h"

namespace tb::testing {

// Runs a whole game on scene 1 from save files that the test writes, and lets it be driven by
// touches and by time. open() has to come first, since the other members that reach into the game
// go through h, which is null until then. After that a test can act with tap() and frames(), then
// look at the live stickers, at the node dump or at the layout saved on disk. The documents folder
// outlives each game, so open() may be called again with another layout.
struct SceneFixture : ::testing::Test {
    static constexpr double kReady = 8000;  // scene 1 is revealed and interactive by then
    static constexpr double kFrame = 1000.0 / 60;

    TempDir documents;
    std::unique_ptr<GameHarness> h;

    // Opens scene 1 with this layout slot (a JSON list of layout entries).
    void open(const std::string& slot) {
        // The previous game is gone before its files are replaced, so two games never share the
        // folder.
        h.reset();
        // The slot becomes the first element of the outer list, where savedSlot() looks for it. It
        // must be a list itself: one entry is passed as [entry], and the file then holds
        // [[entry]].
        documents.write("stickerData.txt", "[" + slot + "]");
        documents.write("savedData.txt", R"({"appOpenNum": 1, "showPopupAt": 0, "enableSounds": true,
            "enableMusic": true, "convertedStickers": true, "convertedFavorite": true})");
        HarnessOptions o;
        o.scene = 1;
        h = std::make_unique<GameHarness>(o, &documents);
        h->advance(kReady);
    }
    // A layout entry.
    static std::string entry(int setID, int stickerID, double x, double y, double rotation = 0, double scale = 1) {
        return nlohmann::json{{"setID", setID}, {"stickerID", stickerID}, {"x", x},          {"y", y},
                              {"rotation", rotation}, {"scale", scale},   {"locked", false}}
            .dump();
    }
    void tap(double x, double y) {
        // The 17 ms between the touches is just over one frame of 16.67 ms, so the press and the
        // release do not fall at the same moment.
        h->run("touch began " + std::to_string(x) + " " + std::to_string(y) + "\nadvance 17\ntouch ended " +
               std::to_string(x) + " " + std::to_string(y) + "\n");
    }
    // Sixty frames advance the game by 1000 ms.
    void frames(int n) { h->advance(n * kFrame); }

    App& app() { return h->game.app(); }
    PlayScene& scene() { return h->game.play(); }
    Particles& particles() { return h->game.particles(); }
    // An index past the end throws, whereas find() gives null for a sticker that is not placed,
    // and the first one when several share the number.
    PlacedSticker& sticker(size_t i) { return *scene().uiStickersPlaced.at(i); }
    PlacedSticker* find(int stickerID) {
        for (auto& s : scene().uiStickersPlaced)
            if (s->stickerID == stickerID) return s.get();
        return nullptr;
    }
    // Gives the catalogue sticker these animations only.
    void setAnimations(int setID, int stickerID, const std::vector<StickerAnimation>& animations) {
        // Set numbers count from 1, so set 1 is category 0; a set that does not exist throws. The
        // change is made in the running game's own catalogue, so it is made after open().
        for (auto& record : app().stickerDetails.categories().at(setID - 1).stickers)
            if (record.number() == stickerID) record.animations = animations;
    }
    static StickerAnimation animation(const std::string& id, const std::string& effect = "", double duration = 1500,
                                      double anchorX = 0.5, double anchorY = 0.5, double offsetX = 0,
                                      double offsetY = 0) {
        StickerAnimation a;
        a.motion = catalogueMotion(id);
        // An effect name that is not known becomes no effect instead of failing the test.
        a.effect = effectNamed(effect).value_or(Effect::none);
        a.duration = duration;
        a.anchorX = anchorX;
        a.anchorY = anchorY;
        a.particleOffsetX = offsetX;
        a.particleOffsetY = offsetY;
        return a;
    }
    // Read from the file and not from the scene, so it shows a change only once the game has saved
    // it.
    nlohmann::json savedSlot() { return nlohmann::json::parse(documents.read("stickerData.txt")).at(0); }
    std::vector<nlohmann::json> particlesShown() {
        // Throws when the dump has no such node. The children are copied, so the result is a
        // snapshot that later frames do not alter.
        const auto layer = nodesNamed(h->query("dump"), "explosions").at(0);
        return std::vector<nlohmann::json>(layer["children"].begin(), layer["children"].end());
    }
};

}  // namespace tb::testing
