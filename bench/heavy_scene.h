// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A heavy play scene for benchmarks: scene 1 open with 100 placed stickers,
// 20 of them animating with their particle effects for as long as the
// benchmark runs, and about 600 live particles. Shared by the update and the
// drawing benchmarks, so both measure the same scene.
#include <string>
#include <vector>

#include "headless_game.h"
#include "particles/particles.h"
#include "play/play_scene.h"

namespace tb::bench {

struct HeavyScene : HeadlessGame {
    static constexpr int kStickers = 100;
    static constexpr int kAnimating = 20;
    static constexpr int kParticles = 600;

    explicit HeavyScene(const std::string& name) : HeadlessGame(name) {
        const std::vector<StickerRef> animated = stickersWithEffects();
        nlohmann::json slot = nlohmann::json::array();
        for (int i = 0; i < kStickers; ++i) {
            const bool animates = i < kAnimating && !animated.empty();
            const StickerRef ref = animates ? animated[i % animated.size()] : StickerRef{2, 4 + i % 3};
            slot.push_back({{"setID", ref.setID}, {"stickerID", ref.stickerID}, {"x", 30 + i % 10 * 50},
                            {"y", 130 + i / 10 * 24}, {"rotation", i % 10 == 0 ? 15 : 0},
                            {"scale", i % 2 ? 1 : -1}, {"locked", false}});
        }
        openSceneWithLayout(nlohmann::json::array({slot}).dump());

        // Their animations go on for as long as the benchmark runs.
        for (const StickerRef& ref : animated)
            for (auto& record : game.app().stickerDetails.categories().at(ref.setID - 1).stickers)
                if (record.number() == ref.stickerID)
                    for (auto& a : record.animations) a.duration = 1e9;
        PlayScene& play = game.play();
        for (int i = 0; i < kAnimating && i < static_cast<int>(play.uiStickersPlaced.size()); ++i) {
            PlacedSticker& s = *play.uiStickersPlaced[i];
            play.animations.animateStartSticker(s, s.x(), s.y());
            s.image->toFront();  // a tapped sticker ends on top of the others
        }
        while (particles().particleCount() < kParticles) step();
    }

    Particles& particles() { return game.particles(); }
    int animatingCount() {
        int n = 0;
        for (auto& s : game.play().uiStickersPlaced) n += s->animating();
        return n;
    }
    // One frame of the game's logic, as the platform runs it before drawing.
    void step() { platform.runFrame((platform.frameCount() + 1) * kFrameMs); }
    // Drops the oldest bursts so the scene keeps about kParticles.
    void trimParticles() {
        while (particles().particleCount() > kParticles)
            particles().removeParticles(particles().particleList().front().particleGroup);
    }

private:
    // Stickers each of whose animations moves and gives off particles.
    std::vector<StickerRef> stickersWithEffects() {
        const auto text = platform.storage.read(Directory::resources, "tillowby/stickerDetails.json");
        std::string error;
        const auto catalogue =
            StickerCatalogue::fromJson(nlohmann::json::parse(text.value_or("[]"), nullptr, false), error);
        std::vector<StickerRef> out;
        if (!catalogue) return out;
        for (const StickerRef& ref : catalogue->allStickers()) {
            const StickerRecord* r = catalogue->find(ref);
            if (!r || r->animations.empty()) continue;
            bool all = true;
            for (const auto& a : r->animations) all = all && a.effect != Effect::none && a.motion && a.motion != Motion::spin;
            if (all) out.push_back(ref);
            if (static_cast<int>(out.size()) == kAnimating) break;
        }
        return out;
    }
};

}  // namespace tb::bench
