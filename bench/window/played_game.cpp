// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench/window/played_game.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#include <SDL.h>

#include "bench/window/observed_backend.h"
#include "bench/window/offline_game.h"
#include "particles/particles.h"
#include "platform/platform.h"
#include "play/play_scene.h"
#include "shell/game.h"

namespace tb::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Plays the game by script and measures it. playGame builds window, platform and game around a
// Player and runs the window's loop; after a frame, Player delivers the next queued touch or, with
// none queued, lets advance decide what the current phase does. Phases change on wall time and on
// which screen takes input. Touches go directly to the platform, while Enter and quit pass through
// SDL's event queue. The figures gather in Player's result, which finish completes before it asks
// the loop to end, and a pair of functions writes them as a line of text and reads them back.
constexpr int kPulls = 12, kDrags = 3, kTaps = 24;
// Tap n starts once n * 300 ms have passed, so the last of 24 comes at 6900 ms; the phase ends
// after 24 * 300 + 1000 = 8200 ms.
constexpr double kTapEveryMs = 300;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Counts the time of all the process's threads together, so a share worked out from it can exceed
// 1.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The system keeps this as a high-water mark, so a later reading includes what came before. Gives
// 0 when the line is absent, which finish also takes to mean "not read yet".
double peakMemoryMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// SDL copies the event into its queue, so a local one will do; the game meets it when input is
// next pumped.
void pushKey(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    SDL_PushEvent(&e);
}

void pushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

Vec2 centre(const DisplayObject& o) {
    const Bounds b = o.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// The tray's sticker slots that lie on screen, left to right.
void findTraySlots(const DisplayObject& o, const ScreenLayout& screen, std::vector<Vec2>& out) {
    // A hidden object hides its children too, so the whole branch is left out.
    if (!o.isVisible || o.alpha <= 0) return;
    if (o.name.rfind("traySticker", 0) == 0 && o.name.find("BG") == std::string::npos) {
        const Vec2 c = centre(o);
        // Keeps 20 units clear of both edges: with a left edge of 0 and a width of 480, centres
        // between 20 and 460 count.
        if (c.x > screen.screenLeftX + 20 && c.x < screen.screenLeftX + screen.visibleWidth - 20) out.push_back(c);
    }
    for (const Obj& child : o.children()) findTraySlots(*child, screen, out);
}

// Processor share over a stretch of wall time.
struct CpuShare {
    double cpuStart = 0;
    Clock::time_point wallStart;
    void start() {
        cpuStart = processCpuMs();
        wallStart = Clock::now();
    }
    // 1500 ms of processor time over 2000 ms of wall time gives 0.75. The floor of 1 ms keeps a
    // call right after start() from dividing by zero.
    double share() const { return (processCpuMs() - cpuStart) / std::max(1.0, msBetween(wallStart, Clock::now())); }
};

// The player: each phase runs for a while, one touch or key a frame, on the
// wall clock. A finger's path is laid out as a list of moves, one a frame.
class Player : public ObservedBackend {
public:
    explicit Player(SdlBackend& inner) : ObservedBackend(inner), started_(Clock::now()) {}

    // Both pointers are set after construction, because the platform is built on this player and
    // the game on the platform. They must be set before the loop runs, as frameDone uses them
    // unchecked.
    Game* game = nullptr;
    Platform* platform = nullptr;
    PlayedGame result;
    std::string phase = "launch";

private:
    struct Touch {
        TouchPhase phase;
        Vec2 at;
    };

    void frameDone(const SdlBackend::FrameTiming& timing) override {
        const Clock::time_point now = Clock::now();
        // The release follows a frame after the press, so that the key is seen held for a frame.
        if (keyHeld_) {
            pushKey(SDL_KEYUP);
            keyHeld_ = false;
        }
        // Comes before advance, so that a frame is booked under the phase it ran in and not the
        // one that begins after it.
        if (phase == "taps" && timing.drawn) recordTapFrame(now, timing.durationMs);
        // While moves are queued advance isn't called, so no phase can end in the middle of a
        // gesture. A drag is 52 touches (began, 50 moves, ended), under 0.9 s at 60 frames a
        // second and so within its 1200 ms turn.
        if (!path_.empty()) {
            const Touch t = path_.front();
            path_.erase(path_.begin());
            platform->touch.deliver(kMouseTouchId, t.phase, t.at.x, t.at.y, platform->now());
        } else {
            advance(now, timing);
        }
        if (msBetween(started_, now) > 90000) finish(false);  // something kept the game from going on
    }

    // count_ means something different in different phases: gestures begun in pulls, drags and
    // taps, a step marker in title, and frames drawn plus one in still. It has to start from 0 in
    // each.
    void enterPhase(const char* next, Clock::time_point now) {
        phase = next;
        phaseStart_ = now;
        count_ = 0;
    }
    double inPhase(Clock::time_point now) const { return msBetween(phaseStart_, now); }

    void advance(Clock::time_point now, const SdlBackend::FrameTiming& timing) {
        const ScreenFlow& screens = game->app().screens;
        const double t = inPhase(now);
        if (phase == "launch" && screens.takesInput(Screen::title)) {
            enterPhase("title", now);
        } else if (phase == "title") {
            // Its first second settles; the next two are measured.
            if (count_ == 0 && t > 1000) {
                cpu_.start();
                count_ = 1;
            } else if (count_ == 1 && t > 3000) {
                result.titleCpu = cpu_.share();
                pressEnter();
                enterPhase("carousel", now);
            }
        } else if (phase == "carousel" && screens.takesInput(Screen::select) && t > 1500) {
            pressEnter();
            enterPhase("opening", now);
        } else if (phase == "opening" && screens.takesInput(Screen::game) && t > 500) {
            enterPhase("pulls", now);
        } else if (phase == "pulls" && t > 700.0 * count_) {
            // Pull n begins after n * 700 ms; once 12 are counted, the phase ends after 12 * 700 =
            // 8400 ms, leaving the last one its full turn.
            if (count_ == kPulls) enterPhase("drags", now);
            else pull(count_++);
        } else if (phase == "drags" && t > 1200.0 * count_) {
            if (count_ == kDrags) enterPhase("still", now);
            else drag(count_++);
        } else if (phase == "still") {
            // Two seconds for everything to come to rest, then three measured.
            if (count_ == 0 && t > 2000) {
                cpu_.start();
                count_ = 1;
            } else if (count_ >= 1) {
                // Starts from 1, the marker that measuring has begun, hence the 1 taken off below:
                // four drawn frames bring it to 5 and are reported as 4.
                count_ += timing.drawn;
                if (t > 5000) {
                    result.stillCpu = cpu_.share();
                    result.stillFramesDrawn = count_ - 1;
                    enterPhase("taps", now);
                }
            }
        } else if (phase == "taps" && t > kTapEveryMs * count_) {
            if (count_ < kTaps) {
                tap(count_++);
            } else if (t > kTapEveryMs * kTaps + 1000) {
                // Read before the back key, so that memory taken on the way back shows only in
                // returnPeakMb.
                result.peakMb = peakMemoryMb();
                enterPhase("return", now);
                // Set before the back key is handled, so that the handling itself falls within the
                // first gap measured in the return phase.
                lastReturnFrame_ = now;
                game->play().backKeyPressed();
            }
        } else if (phase == "return") {
            result.returnLongestMs = std::max(result.returnLongestMs, msBetween(lastReturnFrame_, now));
            lastReturnFrame_ = now;
            if (screens.takesInput(Screen::select)) {
                result.returnMs = t;
                finish(true);
            }
        }
    }

    // Only presses: frameDone sends the release after the next frame.
    void pressEnter() {
        pushKey(SDL_KEYDOWN);
        keyHeld_ = true;
    }
    // Pulls the n-th slot on screen down into the scene, 10 units a frame,
    // to one of a spread of places.
    void pull(int n) {
        std::vector<Vec2> slots;
        findTraySlots(*platform->stage, platform->screen(), slots);
        // With no slot in reach the turn passes without a touch; the caller has already counted
        // it.
        if (slots.empty()) return;
        // The slots were gathered in the order of the display tree, so they need sorting before n
        // can go from left to right.
        std::sort(slots.begin(), slots.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; });
        const Vec2 from = slots[static_cast<size_t>(n) % slots.size()];
        // For n = 5 the target is 40 to the right and 140 + 45 = 185 down. The remainders by 3 and
        // by 4 pair up differently for n from 0 to 11, so the 12 pulls have 12 different offsets.
        const Vec2 to{from.x + (n % 3 - 1) * 40.0, from.y + 140 + (n % 4) * 45.0};
        walk(from, to, 16);
    }
    // Takes a placed sticker round a slow loop.
    void drag(int n) {
        auto& placed = game->play().uiStickersPlaced;
        if (placed.empty()) return;
        const Vec2 from = centre(*placed[static_cast<size_t>(n) % placed.size()]->image);
        path_.push_back({TouchPhase::began, from});
        for (int i = 1; i <= 50; ++i) {
            // The path starts and ends at the sticker's centre: halfway, at i = 25, it is 80 units
            // below, and a quarter of the way round about 60 to the side.
            const double a = i / 50.0 * 2 * M_PI;
            path_.push_back({TouchPhase::moved, {from.x + 60 * std::sin(a), from.y + 40 * (1 - std::cos(a))}});
        }
        path_.push_back({TouchPhase::ended, from});
    }
    void tap(int n) {
        auto& placed = game->play().uiStickersPlaced;
        if (placed.empty()) return;
        // Steps of five spread the taps about: with 12 stickers placed they go 0, 5, 10, 3, 8 and
        // so on, through all 12 before the first comes again.
        const Vec2 at = centre(*placed[static_cast<size_t>(n * 5) % placed.size()]->image);
        path_.push_back({TouchPhase::began, at});
        path_.push_back({TouchPhase::ended, at});
    }
    void walk(Vec2 from, Vec2 to, int frames) {
        path_.push_back({TouchPhase::began, from});
        // f ends at exactly 1, so the last move is already at the target and the finger lifts
        // without a jump.
        for (int i = 1; i <= frames; ++i) {
            const double f = static_cast<double>(i) / frames;
            path_.push_back({TouchPhase::moved, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}});
        }
        path_.push_back({TouchPhase::ended, to});
    }

    void recordTapFrame(Clock::time_point now, double workMs) {
        tapWork_.push_back(workMs);
        // A gap runs from one drawn frame to the next, across any undrawn ones between. The first
        // drawn frame has no gap, so there is one gap fewer than there are work times.
        if (lastTapFrame_) tapGaps_.push_back(msBetween(*lastTapFrame_, now));
        lastTapFrame_ = now;
        result.tapParticlesMost = std::max(result.tapParticlesMost, game->particles().particleCount());
    }

    // Also reached when time runs out, possibly before any tap, so the medians are guarded against
    // empty lists and stay 0.
    void finish(bool finished) {
        result.finished = finished;
        if (!finished) result.stoppedIn = phase;
        std::vector<double> gaps = tapGaps_;
        std::sort(gaps.begin(), gaps.end());
        result.tapFrames = static_cast<int>(gaps.size());
        result.tapFramesOver25Ms = static_cast<int>(std::count_if(gaps.begin(), gaps.end(), [](double g) { return g > 25; }));
        if (!gaps.empty()) {
            // The middle gap turned into a rate: 20 ms gives 50 frames a second. With an even
            // number of gaps it is the upper of the two middle ones.
            result.tapMedianFps = 1000 / gaps[gaps.size() / 2];
            result.tapLongestMs = gaps.back();
        }
        std::sort(tapWork_.begin(), tapWork_.end());
        if (!tapWork_.empty()) {
            result.tapWorkMedianMs = tapWork_[tapWork_.size() / 2];
            // Of 50 sorted times this takes index 45.
            result.tapWorkP90Ms = tapWork_[tapWork_.size() * 9 / 10];
        }
        // Still 0 when the run stopped before the taps were over.
        if (result.peakMb == 0) result.peakMb = peakMemoryMb();
        result.returnPeakMb = peakMemoryMb();
        pushQuit();
        phase = "done";
    }

    Clock::time_point started_, phaseStart_{Clock::now()};
    int count_ = 0;
    bool keyHeld_ = false;
    CpuShare cpu_;
    std::vector<Touch> path_;
    std::optional<Clock::time_point> lastTapFrame_;
    Clock::time_point lastReturnFrame_;
    std::vector<double> tapGaps_, tapWork_;
};

}  // namespace

PlayedGame playGame(const std::string& resources, const PlayedGameOptions& options) {
    PlayedGame result;
    {
        // Declared first and so destroyed last: the folder goes only after the game, platform and
        // window have been taken down.
        const BenchDocuments documents("played-bench");
        // The hint must be in place before the window's backend is built, and is reset right after
        // so that it doesn't reach a later window.
        if (!options.vsync) SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        SdlBackend::Options window;
        window.multisampling = options.multisampled ? Multisampling::on : Multisampling::off;
        if (!options.redrawChangedAreas) window.adjustMeasures = [](DriverMeasures& m) { m.redrawChangedAreas = false; };
        SdlBackend sdl(window);
        SDL_ResetHint(SDL_HINT_RENDER_VSYNC);
        Player player(sdl);
        PlatformConfig config{documents.path(), resources, {}, 1};
        Platform platform(player, config);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        platform.diagnostics.setEnabled(false);
        Game game(platform, offlineBuildRecord(platform));
        player.game = &game;
        player.platform = &platform;
        game.start(0);
        sdl.run(platform);
        // Copied out here because the player ends with this block, while the result is returned
        // after the clean-up.
        result = player.result;
        // The loop can also end without finish, for instance on a quit from outside; the phase
        // then tells how far the run came.
        if (player.phase != "done") result.stoppedIn = player.phase;
    }
    return result;
}

std::string figuresLine(const PlayedGame& g) {
    std::ostringstream out;
    // An empty name would vanish between the blanks and shift later fields when read back, so "-"
    // stands in for it. The order here must match readFiguresLine.
    out << "played-game " << g.finished << ' ' << (g.stoppedIn.empty() ? "-" : g.stoppedIn) << ' ' << g.titleCpu << ' '
        << g.stillCpu << ' ' << g.stillFramesDrawn << ' ' << g.tapFrames << ' ' << g.tapFramesOver25Ms << ' '
        << g.tapMedianFps << ' ' << g.tapLongestMs << ' ' << g.tapWorkMedianMs << ' ' << g.tapWorkP90Ms << ' ' << g.tapParticlesMost << ' ' << g.peakMb << ' ' << g.returnMs << ' ' << g.returnLongestMs << ' ' << g.returnPeakMb;
    return out.str();
}

bool readFiguresLine(const std::string& line, PlayedGame& g) {
    std::istringstream in(line);
    std::string tag;
    in >> tag >> g.finished >> g.stoppedIn >> g.titleCpu >> g.stillCpu >> g.stillFramesDrawn >> g.tapFrames >>
        g.tapFramesOver25Ms >> g.tapMedianFps >> g.tapLongestMs >> g.tapWorkMedianMs >> g.tapWorkP90Ms >> g.tapParticlesMost >> g.peakMb >> g.returnMs >> g.returnLongestMs >> g.returnPeakMb;
    if (g.stoppedIn == "-") g.stoppedIn.clear();
    // Fails on another tag, on a missing field and on one that isn't a number; g may then be
    // partly filled.
    return tag == "played-game" && !in.fail();
}

}  // namespace tb::bench
