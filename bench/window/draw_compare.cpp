// SPDX-License-Identifier: GPL-2.0-or-later
// Draws the heavy play scene at 1280 x 720 in real windows through the
// game's renderer, plain SDL2 and SFML 2.5 sprites, in turns of a few frames
// each within one run, and prints the median and 90th percentile frame
// times and their ratios to SFML's; then the same scene through SDL's
// software renderer, the game's against plain SDL's. Also the slowest frame
// of the real game from launch into a scene, its peak memory with a scene
// open, and a played game (see played_game.h) in child processes: on every
// core, on two (taskset -c 2,3) and multisampled. Nothing is judged: the
// figures are printed.
//
//   tillowby_draw_bench [--seconds S] [--block N] [--settle T] [--pictures DIR]
//                       [--no-draw] [--no-launch] [--no-memory] [--mask-passes] [--driver-time] [--vsync]
//                       [--play all|brief|none]
//
// S: seconds of frames per case (all its drawers together), N: frames per
// turn, T: seconds the game runs with its scene open before its memory is read;
// DIR receives one frame of each drawer in each case as a PNG file, to check
// they draw the same picture. --mask-passes adds the game's renderer with
// rectangle masks drawn wholly through their passes, as they were before.
// The launch run's window does not wait for the display's refresh, so each
// frame's time is its work (see LaunchOptions); --vsync makes it wait, as the
// game does. --driver-time times the OpenGL driver's drawing of each launch
// frame apart from its present, at a small cost. --play brief plays the game
// once, on two cores; none not at all.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <SDL.h>
#include <SFML/Graphics.hpp>

#include <nlohmann/json.hpp>

#include "bench/heavy_scene.h"
#include "bench/window/launch_frames.h"
#include "bench/window/peak_memory.h"
#include "bench/window/played_game.h"
#include "bench/window/quad_list.h"
#include "bench/window/sdl_quads.h"
#include "bench/window/sfml_quads.h"
#include "platform/render/font_library.h"
#include "platform/render/scene_renderer.h"
#include "platform/sdl/driver_measures.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1280, kHeight = 720;
// The windows lie side by side, none over another: the X server copies only
// the uncovered part of a window, which would make a covered one look fast.
constexpr int kGap = 16;
constexpr int kScreenWidth = 2 * kWidth + kGap, kScreenHeight = 2 * kHeight + kGap;

// Processor time used by all threads of this program (llvmpipe's drawing
// threads among them): unlike the frame times, it hardly grows when other
// work on the machine competes for the cores.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Processor time of the calling thread: the part of a frame no other
// thread shares (the walk, SDL's queue, the driver's setup and binning).
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Options {
    double seconds = 6;
    int block = 10;
    double settleSeconds = 10;
    bool draw = true, launch = true, memory = true, maskPasses = false, driverTime = false, vsync = false;
    std::string pictures;
    std::string play = "all";
    // Set in the child process that plays the game: "" (this is no such
    // child), "plain" or "multisampled".
    std::string playedGameChild;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) o.seconds = std::atof(argv[++i]);
        else if (a == "--block" && i + 1 < argc) o.block = std::max(1, std::atoi(argv[++i]));
        else if (a == "--settle" && i + 1 < argc) o.settleSeconds = std::atof(argv[++i]);
        else if (a == "--pictures" && i + 1 < argc) o.pictures = argv[++i];
        else if (a == "--no-draw") o.draw = false;
        else if (a == "--no-launch") o.launch = false;
        else if (a == "--no-memory") o.memory = false;
        else if (a == "--mask-passes") o.maskPasses = true;
        else if (a == "--driver-time") o.driverTime = true;
        else if (a == "--vsync") o.vsync = true;
        else if (a == "--play" && i + 1 < argc) o.play = argv[++i];
        else if (a == "--played-game-child" && i + 1 < argc) o.playedGameChild = argv[++i];
        else return false;
    }
    return o.seconds > 0 && (o.play == "all" || o.play == "brief" || o.play == "none");
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::floor(p * (v.size() - 1) + 0.5)));
    return v[i];
}

// The figures the issue of speed is judged by, gathered for the last lines;
// negative: not measured.
struct Summary {
    double rest = -1, drag = -1, software = -1;  // the game's renderer over the reference
    double multisampledRest = -1;  // at rest, both windows at 4x
    double softwareTriangles = -1;  // with the option of turned pictures as triangles
    double softwareSdlCopies = -1;  // with particles through SDL's turned copy, not composited
    double slowestFrameMs = -1, peakMb = -1;
    int slowestFrame = 0;
    // The played game on every core, on two, and multisampled.
    std::optional<tb::bench::PlayedGame> played, playedOnTwo, playedMultisampled;
    // On two cores again with every frame drawn whole, and with the changed
    // areas as boxes round each cluster of changes, against playedOnTwo.
    std::optional<tb::bench::PlayedGame> playedOnTwoWhole, playedOnTwoMerged;
};

// One way of drawing a frame, timed from its first call to its picture done.
struct Drawer {
    std::string name;
    std::function<void()> activate;  // makes its drawing context current (not timed)
    std::function<void()> frame;     // draws, presents and waits for the drawing to finish
    std::function<void(const std::string&)> picture;  // draws a frame into a PNG file instead
    std::vector<double> ms;
    std::vector<double> cpuMs;  // processor time of all the program's threads
    std::vector<double> mainMs;  // processor time of the drawing thread alone
};

using GlFinish = void (*)();
using GlGetString = const unsigned char* (*)(unsigned);

struct Windows {
    SDL_Window* gl = nullptr;
    SDL_Renderer* glRenderer = nullptr;
    SDL_GLContext glContext = nullptr;
    SDL_Window* soft = nullptr;
    SDL_Renderer* softRenderer = nullptr;
    GlFinish glFinish = nullptr;
    std::string glName, softName, glVendor;
    int sdlSamples = -1;

    // `samples`: 0, or the multisampling every OpenGL drawer gets alike.
    bool open(int samples) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        SDL_Rect screen{0, 0, 0, 0};
        if (SDL_GetDisplayBounds(0, &screen) == 0 && (screen.w < kScreenWidth || screen.h < kScreenHeight))
            std::printf("note: the screen is %dx%d, smaller than the %dx%d the windows need side by side; "
                        "covered windows draw faster than they should\n",
                        screen.w, screen.h, kScreenWidth, kScreenHeight);
        gl = SDL_CreateWindow("draw bench: game and SDL", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
        if (!gl) return fail("SDL_CreateWindow");
        glRenderer = SDL_CreateRenderer(gl, -1, SDL_RENDERER_ACCELERATED);  // no vsync
        if (!glRenderer) return fail("SDL_CreateRenderer");
        glContext = SDL_GL_GetCurrentContext();
        SDL_RendererInfo info;
        SDL_GetRendererInfo(glRenderer, &info);
        glName = info.name;
        glFinish = reinterpret_cast<GlFinish>(SDL_GL_GetProcAddress("glFinish"));
        glVendor = glRendererName();
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &sdlSamples);
        soft = SDL_CreateWindow("draw bench: software", 0, kHeight + kGap, kWidth, kHeight, 0);
        if (!soft) return fail("SDL_CreateWindow (software)");
        softRenderer = SDL_CreateRenderer(soft, -1, SDL_RENDERER_SOFTWARE);
        if (!softRenderer) return fail("SDL_CreateRenderer (software)");
        SDL_GetRendererInfo(softRenderer, &info);
        softName = info.name;
        return true;
    }
    void close() {
        if (softRenderer) SDL_DestroyRenderer(softRenderer);
        if (soft) SDL_DestroyWindow(soft);
        if (glRenderer) SDL_DestroyRenderer(glRenderer);
        if (gl) SDL_DestroyWindow(gl);
        SDL_Quit();
    }
    static bool fail(const char* what) {
        std::fprintf(stderr, "draw bench: %s: %s\n", what, SDL_GetError());
        return false;
    }
    // SDL skips making current a context it believes current, and SFML's
    // drawing changed it behind SDL's back: let go first.
    void activateGl() const {
        SDL_GL_MakeCurrent(gl, nullptr);
        SDL_GL_MakeCurrent(gl, glContext);
    }
    // The OpenGL driver of the current context.
    static std::string glRendererName() {
        auto getString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
        return name ? reinterpret_cast<const char*>(name) : "?";
    }
    void finishGl() const {
        if (glFinish) glFinish();
    }
};

// What the renderer drew (before presenting), as a PNG file.
void savePicture(SDL_Renderer* renderer, const std::string& file) {
    auto picture = tb::Picture::make(kWidth, kHeight);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, picture->rgba.data(), kWidth * 4) == 0)
        tb::savePng(*picture, file);
}

// The heavy scene with its logic stepped once per drawn frame, so every
// drawer sees the particles and animations moving alike; `dragging` keeps a
// placed sticker under a finger, moving every frame.
class Scene {
public:
    Scene() : heavy_("tillowby-draw-bench") {}

    tb::bench::HeavyScene& heavy() { return heavy_; }
    const tb::DisplayObject& stage() { return *heavy_.platform.stage; }

    // Takes the topmost placed sticker under a finger.
    void startDrag() {
        auto& placed = heavy_.game.play().uiStickersPlaced;
        if (placed.empty()) return;
        const tb::Bounds b = placed.back()->image->contentBounds();
        startX_ = lastX_ = (b.xMin + b.xMax) / 2;
        startY_ = lastY_ = (b.yMin + b.yMax) / 2;
        startCentres_.clear();
        for (auto& s : placed) startCentres_.push_back(centre(*s->image));
        heavy_.platform.touch.deliver(tb::kMouseTouchId, tb::TouchPhase::began, startX_, startY_, heavy_.platform.now());
        dragging_ = true;
        dragFrame_ = 0;
        heavy_.step();
    }
    void endDrag() {
        if (!dragging_) return;
        heavy_.platform.touch.deliver(tb::kMouseTouchId, tb::TouchPhase::ended, lastX_, lastY_, heavy_.platform.now());
        dragging_ = false;
        heavy_.step();
    }
    // The farthest any placed sticker moved since the drag began.
    double dragTravel() {
        double most = 0;
        auto& placed = heavy_.game.play().uiStickersPlaced;
        for (size_t i = 0; i < placed.size() && i < startCentres_.size(); ++i) {
            const tb::Vec2 now = centre(*placed[i]->image);
            most = std::max(most, std::hypot(now.x - startCentres_[i].x, now.y - startCentres_[i].y));
        }
        return most;
    }
    void step() {
        if (dragging_) {
            // A slow loop over the middle of the scene.
            const double t = ++dragFrame_ / 60.0;
            lastX_ = startX_ + 90 * std::sin(t * 2.1);
            lastY_ = startY_ - 60 + 60 * std::cos(t * 1.3);
            heavy_.platform.touch.deliver(tb::kMouseTouchId, tb::TouchPhase::moved, lastX_, lastY_,
                                          heavy_.platform.now());
        }
        heavy_.step();
        heavy_.trimParticles();
    }

private:
    static tb::Vec2 centre(const tb::DisplayObject& o) {
        const tb::Bounds b = o.contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }

    tb::bench::HeavyScene heavy_;
    bool dragging_ = false;
    std::vector<tb::Vec2> startCentres_;
    double startX_ = 0, startY_ = 0, lastX_ = 0, lastY_ = 0;
    int dragFrame_ = 0;
};

// Runs the drawers in turns of `block` frames for `seconds` in all, the
// scene's logic (and the flattening, for the drawers that need it) between
// frames, not timed. Gives the first drawer's median over the reference's.
double runCase(const std::string& title, const std::string& tag, std::vector<Drawer>& drawers, Scene& scene,
             tb::bench::QuadList& list, const tb::ScreenLayout& layout, const Options& o, const std::string& against) {
    std::vector<double> flattenMs;
    auto prepare = [&] {
        scene.step();
        const Clock::time_point start = Clock::now();
        list.flatten(scene.stage(), layout);
        flattenMs.push_back(msSince(start));
    };
    for (Drawer& d : drawers) {  // every texture made before timing
        d.activate();
        for (int i = 0; i < 2; ++i) {
            prepare();
            d.frame();
        }
        if (!o.pictures.empty() && d.picture) {
            std::string file = o.pictures + "/" + tag + "-" + d.name + ".png";
            std::replace(file.begin() + static_cast<long>(o.pictures.size()) + 1, file.end(), ' ', '-');
            d.picture(file);
        }
    }
    // At least two rounds, so no drawer has the machine to itself.
    const Clock::time_point start = Clock::now();
    for (int round = 0; round < 2 || msSince(start) < o.seconds * 1000; ++round) {
        for (Drawer& d : drawers) {
            d.activate();
            for (int i = 0; i < o.block; ++i) {
                prepare();
                const Clock::time_point t = Clock::now();
                const double cpu = processCpuMs(), main = threadCpuMs();
                d.frame();
                d.ms.push_back(msSince(t));
                d.cpuMs.push_back(processCpuMs() - cpu);
                d.mainMs.push_back(threadCpuMs() - main);
            }
        }
    }
    const tb::bench::FlattenCounts& c = list.counts;
    std::printf("\n%s\n", title.c_str());
    std::printf("  %d quads a frame (%d off screen or outside their clip, %d texts), %d particles, %d stickers animating\n",
                c.quads, c.offScreen, c.texts, scene.heavy().particles().particleCount(), scene.heavy().animatingCount());
    if (c.shapes || c.sheared || c.pictureMasks)
        std::printf("  for the plain drawers: %d rounded shapes left out, %d picture masks clipped to their box, "
                    "%d sheared quads drawn upright\n",
                    c.shapes, c.pictureMasks, c.sheared);
    std::printf("  %-22s %7s %10s %8s %12s %12s\n", "drawer", "frames", "median ms", "p90 ms", "cpu ms (all", "this thread)");
    double reference = 0, cpuReference = 0;
    for (const Drawer& d : drawers)
        if (d.name == against) {
            reference = percentile(d.ms, 0.5);
            cpuReference = percentile(d.cpuMs, 0.5);
        }
    for (const Drawer& d : drawers)
        std::printf("  %-22s %7zu %10.2f %8.2f %12.2f %12.2f\n", d.name.c_str(), d.ms.size(), percentile(d.ms, 0.5),
                    percentile(d.ms, 0.9), percentile(d.cpuMs, 0.5), percentile(d.mainMs, 0.5));
    std::printf("  (flattening the tree for the plain drawers, not counted in their times: median %.3f ms)\n",
                percentile(flattenMs, 0.5));
    for (const Drawer& d : drawers)
        if (d.name != against && reference > 0)
            std::printf("  ratio %s / %s: %.2f (processor time: %.2f)\n", d.name.c_str(), against.c_str(),
                        percentile(d.ms, 0.5) / reference, percentile(d.cpuMs, 0.5) / cpuReference);
    std::fflush(stdout);
    return reference > 0 ? percentile(drawers.front().ms, 0.5) / reference : -1;
}

// Multisampled (`samples` > 0), only the scene at rest is drawn, the game's
// renderer set as the window sets it there (no layer cache).
int drawComparison(const Options& o, Summary& summary, int samples) {
    Windows w;
    if (!w.open(samples)) return 1;
    {
        Scene scene;
        tb::Platform& platform = scene.heavy().platform;
        const tb::ScreenLayout layout = tb::layoutScreen(kWidth, kHeight);
        tb::FontLibrary fonts(platform.fonts, platform.diagnostics);
        tb::bench::QuadList list(platform.images, fonts);

        sf::ContextSettings settings;
        settings.antialiasingLevel = static_cast<unsigned>(samples);
        sf::RenderWindow sfml(sf::VideoMode(kWidth, kHeight), "draw bench: SFML", sf::Style::Titlebar, settings);
        sfml.setPosition({kWidth + kGap, 0});
        sfml.setVerticalSyncEnabled(false);
        sfml.setFramerateLimit(0);
        const unsigned sfmlSamples = sfml.getSettings().antialiasingLevel;
        sfml.setActive(true);
        const std::string sfmlGl = Windows::glRendererName();
        tb::bench::SfmlQuads sfmlQuads(sfml);
        w.activateGl();

        // Declared after SFML's, so they go first, on SDL's context.
        // With the measures the game's window would choose for this driver.
        tb::RenderSettings glSettings;
        tb::measuresFor(w.glVendor).withMultisampling(samples > 0).applyTo(glSettings);
        // Every frame drawn whole, as the others draw theirs: plain SDL draws
        // on the same window in between (the played game measures the
        // frames that redraw only where they changed).
        glSettings.redrawChangedAreas = false;
        tb::SceneRenderer gameGl(w.glRenderer, platform.images, fonts, platform.diagnostics, glSettings);
        tb::SceneRenderer gameSoft(w.softRenderer, platform.images, fonts, platform.diagnostics);
        tb::RenderSettings byPasses = glSettings;
        byPasses.rectangleMasksAsClips = false;
        tb::SceneRenderer gameGlPasses(w.glRenderer, platform.images, fonts, platform.diagnostics, byPasses);
        tb::SceneRenderer gameSoftTriangles(w.softRenderer, platform.images, fonts, platform.diagnostics,
                                            {.turnWithTriangles = true, .compositeChangingPictures = false});
        tb::SceneRenderer gameSoftSdlCopies(w.softRenderer, platform.images, fonts, platform.diagnostics,
                                            {.compositeChangingPictures = false});
        tb::bench::SdlQuads sdlGl(w.glRenderer), sdlSoft(w.softRenderer);

        std::printf("\nwindows %dx%d, vsync off; SDL renderer \"%s\" on %s, SFML on %s; multisampling: SDL window %d "
                    "samples, SFML window %u\n",
                    kWidth, kHeight, w.glName.c_str(), w.glVendor.c_str(), sfmlGl.c_str(), w.sdlSamples, sfmlSamples);
        std::printf("each frame: clear, draw, present, then glFinish (the software renderer presents synchronously)\n");
        // llvmpipe draws on every core: other work on the machine slows it.
        if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
            double load = 0;
            if (std::fscanf(f, "%lf", &load) == 1)
                std::printf("load average %.1f on %u cores\n", load, std::thread::hardware_concurrency());
            std::fclose(f);
        }

        auto pumpWindows = [&] {
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            sf::Event e;
            while (sfml.pollEvent(e)) {
            }
        };
        auto activateGl = [&] {
            pumpWindows();
            w.activateGl();
        };
        auto activateSfml = [&] {
            pumpWindows();
            sfml.setActive(false);
            sfml.setActive(true);
        };
        auto glDrawers = [&] {
            std::vector<Drawer> drawers{
                {"game renderer", activateGl,
                 [&] {
                     gameGl.draw(scene.stage(), layout);
                     SDL_RenderPresent(w.glRenderer);
                     w.finishGl();
                 },
                 [&](const std::string& file) {
                     gameGl.draw(scene.stage(), layout);
                     savePicture(w.glRenderer, file);
                 },
                 {}, {}, {}},
                {"plain SDL2", activateGl,
                 [&] {
                     sdlGl.draw(list);
                     SDL_RenderPresent(w.glRenderer);
                     w.finishGl();
                 },
                 [&](const std::string& file) {
                     sdlGl.draw(list);
                     savePicture(w.glRenderer, file);
                 },
                 {}, {}, {}},
                {"SFML 2.5", activateSfml,
                 [&] {
                     sfmlQuads.draw(list);
                     sfml.display();
                     w.finishGl();
                 },
                 [&](const std::string& file) {
                     sfmlQuads.draw(list);
                     sf::Texture shown;
                     if (shown.create(kWidth, kHeight)) {
                         shown.update(sfml);
                         shown.copyToImage().saveToFile(file);
                     }
                 },
                 {}, {}, {}},
            };
            if (o.maskPasses)
                drawers.insert(drawers.begin() + 1,
                               Drawer{"game, masks by passes", activateGl,
                                      [&] {
                                          gameGlPasses.draw(scene.stage(), layout);
                                          SDL_RenderPresent(w.glRenderer);
                                          w.finishGl();
                                      },
                                      [&](const std::string& file) {
                                          gameGlPasses.draw(scene.stage(), layout);
                                          savePicture(w.glRenderer, file);
                                      },
                                      {}, {}, {}});
            return drawers;
        };

        std::vector<Drawer> rest = glDrawers();
        if (samples > 0) {
            summary.multisampledRest = runCase("heavy scene at rest, both windows multisampled", "multisampled", rest,
                                               scene, list, layout, o, "SFML 2.5");
        } else {
            summary.rest = runCase("heavy scene at rest (particles and animations moving)", "rest", rest, scene, list, layout, o, "SFML 2.5");

            scene.startDrag();
            std::vector<Drawer> drag = glDrawers();
            summary.drag = runCase("heavy scene with a placed sticker dragged every frame", "drag", drag, scene, list, layout, o, "SFML 2.5");
            std::printf("  (the dragged sticker was moved; it is now %.0f content units from where it was taken)\n",
                        scene.dragTravel());
            scene.endDrag();

            std::vector<Drawer> software{
                {"game renderer", pumpWindows,
                 [&] {
                     gameSoft.draw(scene.stage(), layout);
                     SDL_RenderPresent(w.softRenderer);
                 },
                 [&](const std::string& file) {
                     gameSoft.draw(scene.stage(), layout);
                     savePicture(w.softRenderer, file);
                 },
                 {}, {}, {}},
                {"plain SDL2", pumpWindows,
                 [&] {
                     sdlSoft.draw(list);
                     SDL_RenderPresent(w.softRenderer);
                 },
                 [&](const std::string& file) {
                     sdlSoft.draw(list);
                     savePicture(w.softRenderer, file);
                 },
                 {}, {}, {}},
                {"game, turns triangles", pumpWindows,
                 [&] {
                     gameSoftTriangles.draw(scene.stage(), layout);
                     SDL_RenderPresent(w.softRenderer);
                 },
                 [&](const std::string& file) {
                     gameSoftTriangles.draw(scene.stage(), layout);
                     savePicture(w.softRenderer, file);
                 },
                 {}, {}, {}},
                {"game, SDL turned copies", pumpWindows,
                 [&] {
                     gameSoftSdlCopies.draw(scene.stage(), layout);
                     SDL_RenderPresent(w.softRenderer);
                 },
                 [&](const std::string& file) {
                     gameSoftSdlCopies.draw(scene.stage(), layout);
                     savePicture(w.softRenderer, file);
                 },
                 {}, {}, {}},
            };
            summary.software = runCase("heavy scene at rest on SDL's software renderer (\"" + w.softName + "\")", "software", software, scene, list,
                    layout, o, "plain SDL2");
            summary.softwareTriangles = percentile(software[2].ms, 0.5) / percentile(software[1].ms, 0.5);
            summary.softwareSdlCopies = percentile(software[3].ms, 0.5) / percentile(software[1].ms, 0.5);
        }
        w.activateGl();  // the game's textures are freed on the context they were made on
    }
    w.close();
    return 0;
}

void reportLaunch(Summary& summary, const tb::bench::LaunchOptions& options) {
    const tb::bench::LaunchRun run = tb::bench::runLaunchToScene(TILLOWBY_RESOURCES_DIR, options);
    std::printf("\nthe game in a window from launch through the title into scene 1 (Enter, Enter)%s\n",
                options.vsync ? ", presents waiting for the display" : "");
    if (run.frames.empty()) {
        std::printf("  no frame was drawn\n");
        return;
    }
    std::printf("  %zu frames; the first presented %.0f ms after the game was built; %s\n", run.frames.size(),
                run.firstFrameAfterMs, run.reachedScene ? "the scene opened" : "THE SCENE DID NOT OPEN");
    std::vector<tb::bench::LaunchFrame> slowest = run.frames;
    std::sort(slowest.begin(), slowest.end(), [](const auto& a, const auto& b) { return a.ms > b.ms; });
    const tb::bench::LaunchFrame& top = slowest.front();
    std::printf("  slowest frame: %.1f ms, frame %d (%s)\n", top.ms, top.number, top.phase.c_str());
    summary.slowestFrameMs = top.ms;
    summary.slowestFrame = top.number;
    for (const char* phase : {"launch", "title", "carousel", "scene opening"}) {
        const auto it = std::find_if(slowest.begin(), slowest.end(), [&](const auto& f) { return f.phase == phase; });
        if (it != slowest.end()) std::printf("    slowest in %-14s %6.1f ms, frame %d\n", phase, it->ms, it->number);
    }
    std::printf("  next slowest:");
    for (size_t i = 1; i < std::min<size_t>(slowest.size(), 6); ++i)
        std::printf(" %.1f ms (frame %d, %s);", slowest[i].ms, slowest[i].number, slowest[i].phase.c_str());
    std::printf("\n  frames over 20 ms: %ld; longest time between two frames %.1f ms, before frame %d\n",
                std::count_if(run.frames.begin(), run.frames.end(), [](const auto& f) { return f.ms > 20; }),
                run.longestGapMs, run.longestGapFrame);
    const auto waited = [](const auto& f) { return f.parts.pictures.waitedPictures > 0; };
    const auto longestWait = std::max_element(run.frames.begin(), run.frames.end(), [](const auto& a, const auto& b) {
        return a.parts.pictures.waitMs < b.parts.pictures.waitMs;
    });
    std::printf("  frames that waited for pictures still being prepared: %ld, the longest %.1f ms (frame %d)\n",
                std::count_if(run.frames.begin(), run.frames.end(), waited), longestWait->parts.pictures.waitMs,
                longestWait->number);
    // Logic alone, which the machine's other work sways less than the drawing.
    const auto longestStep = std::max_element(run.frames.begin(), run.frames.end(), [](const auto& a, const auto& b) {
        return a.parts.longestStepMs < b.parts.longestStepMs;
    });
    std::printf("  slowest logic step: %.1f ms, frame %d (%s); the scene's loading slices %.1f ms and %.1f ms\n",
                longestStep->parts.longestStepMs, longestStep->number, longestStep->phase.c_str(), run.firstSliceMs,
                run.secondSliceMs);
    std::printf("  start-up steps:");
    for (const auto& [step, ms] : run.startUpSteps) std::printf(" %d: %.1f ms;", step, ms);
    std::printf("\n  where the slowest frames' time went:\n");
    for (size_t i = 0; i < std::min<size_t>(slowest.size(), 3); ++i) {
        const tb::SdlBackend::FrameTiming& t = slowest[i].parts;
        std::printf("    frame %d: logic %.1f ms (%d steps, longest %.1f), drawing %.1f (uploads %.1f, waiting for"
                    " %d pictures %.1f, loading %d more %.1f), driver drawing %.1f (with --driver-time), present %.1f\n",
                    slowest[i].number, t.logicMs, t.logicSteps, t.longestStepMs, t.drawMs, t.pictures.uploadMs,
                    t.pictures.waitedPictures, t.pictures.waitMs, t.pictures.loadedPictures, t.pictures.loadMs,
                    t.rasteriseMs, t.presentMs);
    }
    std::fflush(stdout);
}

void reportMemory(double settleSeconds, Summary& summary) {
    const tb::bench::PeakMemory m = tb::bench::measurePeakMemory(TILLOWBY_PROGRAM, settleSeconds);
    std::printf("\nthe game's memory: tillowby --scene 1 --screen 1280x720 in a window, after %.0f s\n", settleSeconds);
    if (m.measured) {
        std::printf("  peak (VmHWM) %.1f MB, resident now (VmRSS) %.1f MB\n", m.peakMb, m.residentMb);
        summary.peakMb = m.peakMb;
        std::printf("  peak by second:");
        for (size_t i = 0; i < m.peakBySecond.size(); ++i) std::printf(" %zu s %.0f;", i + 1, m.peakBySecond[i]);
        std::printf("\n");
    }
    else std::printf("  not measured: %s\n", m.problem.c_str());
    std::fflush(stdout);
}

// Plays the game in a child process of this program, on the cores given
// (empty: all), and reads back its figures. `mode`: "plain", "multisampled",
// "whole" (not multisampled, every frame drawn whole) or "merged" (the
// changed areas as boxes round each cluster of changes).
std::optional<tb::bench::PlayedGame> playInChild(const std::string& cores, const std::string& mode) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return std::nullopt;
    self[n] = 0;
    const std::string command = (cores.empty() ? "" : "taskset -c " + cores + " ") + "'" + self +
                                "' --played-game-child " + mode;
    std::FILE* child = popen(command.c_str(), "r");
    if (!child) return std::nullopt;
    std::optional<tb::bench::PlayedGame> result;
    char line[512];
    while (std::fgets(line, sizeof line, child)) {
        tb::bench::PlayedGame game;
        if (tb::bench::readFiguresLine(line, game)) result = game;
    }
    if (pclose(child) != 0) {
        std::fprintf(stderr, "draw bench: the played game (%s) failed\n", command.c_str());
        std::exit(1);  // a crash fails the benchmark
    }
    return result;
}

void printPlayed(const char* title, const std::optional<tb::bench::PlayedGame>& g) {
    std::printf("\nthe played game %s (title, carousel, scene 1, %s)\n", title,
                "12 pulls, 3 drags, still, 24 taps, back");
    if (!g) {
        std::printf("  no figures came back\n");
        return;
    }
    if (!g->finished) std::printf("  IT STOPPED IN %s\n", g->stoppedIn.c_str());
    std::printf("  processor share: title %.0f %%, still scene %.1f %% (%d frames drawn in its 3 s)\n",
                g->titleCpu * 100, g->stillCpu * 100, g->stillFramesDrawn);
    std::printf("  taps: %d frames, median %.1f a second, %d over 25 ms (%.1f %%), the longest %.1f ms; "
                "at most %d particles\n",
                g->tapFrames, g->tapMedianFps, g->tapFramesOver25Ms,
                g->tapFrames ? 100.0 * g->tapFramesOver25Ms / g->tapFrames : 0.0, g->tapLongestMs,
                g->tapParticlesMost);
    std::printf("  a taps frame's work (logic, drawing, present): median %.1f ms, 90th percentile %.1f ms\n",
                g->tapWorkMedianMs, g->tapWorkP90Ms);
    std::printf("  peak memory (VmHWM) %.1f MB\n", g->peakMb);
    std::printf("  back to the carousel: %.0f ms, the longest frame %.1f ms; peak memory then %.1f MB\n", g->returnMs,
                g->returnLongestMs, g->returnPeakMb);
    std::fflush(stdout);
}

void reportPlayed(const Options& o, Summary& summary) {
    if (o.play == "none") return;
    summary.playedOnTwo = playInChild("2,3", "plain");
    printPlayed("on 2 cores (taskset -c 2,3)", summary.playedOnTwo);
    if (o.play == "brief") return;
    summary.playedOnTwoWhole = playInChild("2,3", "whole");
    printPlayed("on 2 cores, every frame drawn whole", summary.playedOnTwoWhole);
    summary.playedOnTwoMerged = playInChild("2,3", "merged");
    printPlayed("on 2 cores, changed areas as boxes round each cluster", summary.playedOnTwoMerged);
    summary.played = playInChild("", "plain");
    printPlayed("on every core", summary.played);
    summary.playedMultisampled = playInChild("", "multisampled");
    printPlayed("multisampled (4x), on every core", summary.playedMultisampled);
}

}  // namespace

// The figures and ratios alone, one a line, so a run reads at a glance.
void printSummary(const Summary& s) {
    std::printf("\nsummary\n");
    auto line = [](const char* what, double value, const char* format) {
        if (value < 0) return;
        std::printf("  %-40s ", what);
        std::printf(format, value);
        std::printf("\n");
    };
    line("game / SFML, heavy scene at rest", s.rest, "%.2f");
    line("game / SFML, a sticker dragged", s.drag, "%.2f");
    line("game / SFML, both multisampled 4x, at rest", s.multisampledRest, "%.2f");
    line("game / plain SDL, software renderer", s.software, "%.2f");
    line("  the same, particles by SDL's turned copy", s.softwareSdlCopies, "%.2f");
    line("  the same, turned pictures as triangles", s.softwareTriangles, "%.2f");
    if (s.slowestFrameMs >= 0)
        std::printf("  %-40s %.1f ms, frame %d\n", "slowest frame, launch into a scene", s.slowestFrameMs,
                    s.slowestFrame);
    line("peak memory with a scene open, MB", s.peakMb, "%.1f");
    const auto& main = s.played ? s.played : s.playedOnTwo;
    if (main) {
        line("played game: still scene, % of a core", main->stillCpu * 100, "%.1f");
        line("played game: title, % of a core", main->titleCpu * 100, "%.0f");
    }
    if (s.played) {
        line("played game: frames over 25 ms in the taps", s.played->tapFramesOver25Ms, "%.0f");
        line("played game: peak memory, MB", s.played->peakMb, "%.1f");
        line("played game: peak memory on the way back, MB", s.played->returnPeakMb, "%.1f");
    }
    if (s.playedOnTwo) {
        line("2 cores: taps, median frames a second", s.playedOnTwo->tapMedianFps, "%.1f");
        if (s.playedOnTwo->tapFrames > 0)
            line("2 cores: taps, % of frames over 25 ms",
                 100.0 * s.playedOnTwo->tapFramesOver25Ms / s.playedOnTwo->tapFrames, "%.1f");
    }
    if (s.playedOnTwo && s.playedOnTwoWhole && s.playedOnTwoWhole->titleCpu > 0 &&
        s.playedOnTwoWhole->tapWorkMedianMs > 0) {
        line("2 cores, by areas / whole: title's processor", s.playedOnTwo->titleCpu / s.playedOnTwoWhole->titleCpu,
             "%.2f");
        line("2 cores, by areas / whole: a taps frame's work",
             s.playedOnTwo->tapWorkMedianMs / s.playedOnTwoWhole->tapWorkMedianMs, "%.2f");
    }
    if (s.playedOnTwo && s.playedOnTwoMerged && s.playedOnTwoMerged->titleCpu > 0)
        line("2 cores, exact / merged areas: title's processor",
             s.playedOnTwo->titleCpu / s.playedOnTwoMerged->titleCpu, "%.2f");
    if (s.playedMultisampled) {
        line("multisampled: played game's peak memory, MB", s.playedMultisampled->peakMb, "%.1f");
        line("multisampled: the same on the way back, MB", s.playedMultisampled->returnPeakMb, "%.1f");
    }
    std::fflush(stdout);
}

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: tillowby_draw_bench [--seconds S] [--block N] [--settle T] [--pictures DIR]\n"
                             "                           [--no-draw] [--no-launch] [--no-memory] [--mask-passes] [--driver-time] [--vsync]\n"
                             "                           [--play all|brief|none]\n");
        return 2;
    }
    if (!o.playedGameChild.empty()) {
        tb::bench::PlayedGameOptions play;
        play.multisampled = o.playedGameChild == "multisampled";
        play.redrawChangedAreas = o.playedGameChild != "whole";
        play.exactChangedAreas = o.playedGameChild != "merged";
        std::printf("%s\n", tb::bench::figuresLine(tb::bench::playGame(TILLOWBY_RESOURCES_DIR, play)).c_str());
        return 0;
    }
    Summary summary;
    int status = o.draw ? drawComparison(o, summary, 0) : 0;
    if (o.draw && status == 0) status = drawComparison(o, summary, 4);
    if (o.launch) reportLaunch(summary, {o.vsync, o.driverTime});
    if (o.memory) reportMemory(o.settleSeconds, summary);
    reportPlayed(o, summary);
    printSummary(summary);
    return status;
}
