// The game's screens drawn by the renderer as it saves work (pictures over
// their visible box, opaque ones without blending, nothing outside the screen
// or a clip) and drawn plainly: the same pictures.
#include <cstdlib>
#include <optional>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/render/font_library.h"
#include "platform/render/scene_renderer.h"
#include "support/picture_difference.h"
#include "support/promo_servers.h"
#include "support/scene_fixture.h"

namespace tb::testing {
namespace {

// An OpenGL renderer (Mesa's, on the processor) on a hidden window of an X
// server of the test's own, drawing into a texture that is then read back.
class GlDrawing {
public:
    GlDrawing() {
        xvfb_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten",
                                               "tcp"},
                      true, "/dev/null");
        if (xvfb_->firstLine().empty()) return;
        if (const char* display = std::getenv("DISPLAY")) oldDisplay_ = display;
        ::setenv("DISPLAY", (":" + xvfb_->firstLine()).c_str(), 1);
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);  // over SDL_VIDEODRIVER too
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window_ = SDL_CreateWindow("drawing", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        SDL_RendererInfo info;
        if (renderer_ && (SDL_GetRendererInfo(renderer_, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0)) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
    }
    ~GlDrawing() {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (oldDisplay_) ::setenv("DISPLAY", oldDisplay_->c_str(), 1);
        else ::unsetenv("DISPLAY");
    }
    GlDrawing(const GlDrawing&) = delete;
    GlDrawing& operator=(const GlDrawing&) = delete;

    bool ready() const { return renderer_ != nullptr; }

    std::shared_ptr<Picture> draw(Platform& p, FontLibrary& fonts, const RenderSettings& settings) {
        const ScreenLayout& layout = p.screen();
        auto picture = Picture::make(layout.pixelWidth, layout.pixelHeight);
        SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                                layout.pixelWidth, layout.pixelHeight);
        if (!target) return nullptr;
        SDL_SetRenderTarget(renderer_, target);
        {
            SceneRenderer scene(renderer_, p.images, fonts, p.diagnostics, settings);
            scene.draw(*p.stage, layout);
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, picture->rgba.data(),
                                 layout.pixelWidth * 4);
        }
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(target);
        return picture;
    }

private:
    std::optional<ChildProcess> xvfb_;
    std::optional<std::string> oldDisplay_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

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
        if (!gl.ready()) {
            std::cerr << "No OpenGL drawing tried: Xvfb with OpenGL is needed\n";
            return;
        }
        const auto plain = gl.draw(p, fonts, RenderSettings::plain()), saving = gl.draw(p, fonts, {});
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
