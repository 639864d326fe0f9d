// SPDX-License-Identifier: GPL-2.0-or-later
// The game's screens drawn by the renderer as it saves work (pictures over
// their visible box, opaque ones without blending, nothing outside the screen
// or a clip) and drawn plainly: the same pictures.
#include <iostream>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/render/font_library.h"
#include "platform/render/scene_renderer.h"
#include "support/gl_drawing.h"
#include "support/picture_difference.h"
#include "support/scene_fixture.h"

namespace tb::testing {
namespace {

struct ScreenDrawingTest : SceneFixture {
    // Pixels may differ by 2 in a channel on a thousandth of the screen, where
    // texture coordinates land a hair apart.
    static constexpr int kMostChannelDifference = 2;
    static constexpr double kMostDifferingShare = 0.001;

    static void expectClose(const Picture& plain, const Picture& saving, const std::string& screen) {
        const PictureDifference d = compare(plain, saving);
        ASSERT_TRUE(d.sameSize) << screen;
        EXPECT_LE(d.largest, kMostChannelDifference) << screen << ": " << d;
        EXPECT_LT(d.differingShare(), kMostDifferingShare) << screen << ": " << d;
    }

    // Both ways on SDL's software renderer and, where an X server and OpenGL
    // can be had, on an OpenGL one.
    void expectSameDrawing(GameHarness& game, const std::string& screen) {
        Platform& p = game.platform;
        FontLibrary fonts(p.fonts, p.diagnostics);
        expectClose(*renderToPicture(*p.stage, p.screen(), p.images, fonts, p.diagnostics, RenderSettings::plain()),
                    *renderToPicture(*p.stage, p.screen(), p.images, fonts, p.diagnostics), screen + ", software");
        TILLOWBY_NEED_GL(gl);  // the software half above still counts
        const auto plain = gl.draw(*p.stage, p.screen(), p.images, fonts, p.diagnostics, RenderSettings::plain());
        const auto saving = gl.draw(*p.stage, p.screen(), p.images, fonts, p.diagnostics, {});
        ASSERT_TRUE(plain && saving) << screen;
        expectClose(*plain, *saving, screen + ", OpenGL");
    }

    GlDrawing gl;
};

TEST_F(ScreenDrawingTest, TheTitleAndTheCarousel) {
    GameHarness game;
    game.advance(5500);
    ASSERT_EQ(game.state()["currentState"], "title");
    expectSameDrawing(game, "title");
    game.run("touch began 256 345\nadvance 17\ntouch ended 256 345\nadvance 2500");
    ASSERT_EQ(game.state()["currentState"], "select");
    expectSameDrawing(game, "carousel");
}

// Stickers turned, mirrored, scaled and half off the screen's edges, under
// the open tray (which a picture masks), then one held until the lock ring's
// masked halves turn.
TEST_F(ScreenDrawingTest, AnOpenSceneWithItsTrayAndTurnedStickers) {
    nlohmann::json slot = nlohmann::json::array();
    for (const std::string& sticker : {entry(2, 4, 200, 250, 15, 1), entry(2, 5, 320, 240, -40, -1),
                                       entry(2, 6, 420, 300, 0, 1.6), entry(2, 4, -70, 260, 170, -0.8),
                                       entry(2, 5, 560, 330, 95, 1)})
        slot.push_back(nlohmann::json::parse(sticker));
    open(slot.dump());
    ASSERT_TRUE(scene().trayVisible);
    expectSameDrawing(*h, "scene with its tray open");
    h->run("touch began 200 250\nadvance 2000");
    ASSERT_EQ(scene().lock.lockRing->alpha, 1);
    expectSameDrawing(*h, "a sticker held, its lock ring filling");
}

}  // namespace
}  // namespace tb::testing
