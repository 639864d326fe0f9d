// SPDX-License-Identifier: GPL-2.0-or-later
// Picks the backend from the command line and hands over to the game.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/folder_lock.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/display_check.h"
#include "platform/sdl/sdl_backend.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_backend.h"
using WindowBackend = tb::WebBackend;
#else
using WindowBackend = tb::SdlBackend;
#endif
#include "shell/game.h"
#include "shell/locations.h"
#include "shell/options.h"

#ifndef TILLOWBY_DEFAULT_RESOURCES
#define TILLOWBY_DEFAULT_RESOURCES "resources"
#endif
#ifndef TILLOWBY_VERSION
#define TILLOWBY_VERSION "unknown"
#endif

namespace {

// --resources, else the pack installed beside the program, else the one of
// the build the program was made in.
std::string resourcesDirFor(const tb::Options& options) {
    if (!options.resources.empty()) return options.resources;
    if (auto installed = tb::installedPackBeside(tb::runningProgramPath())) return *installed;
    return TILLOWBY_DEFAULT_RESOURCES;
}

#ifdef __EMSCRIPTEN__
// A page finds its pack unless its address names another.
constexpr const char* kFindThePack = "Open the page without its resources option.";
#else
constexpr const char* kFindThePack = "Reinstall Tillowby, or name the pack's folder with --resources DIR.";
#endif

// Said on standard error, and in a message box when there is a window to
// expect one.
void reportMissingPack(const std::string& dir, bool headless) {
    std::fprintf(stderr,
                 "tillowby: the content pack (pictures, sounds and texts) was not found in %s; reinstall Tillowby, "
                 "or name the pack's folder with --resources DIR\n",
                 dir.c_str());
    // Message boxes do not wrap their lines.
    const std::string message =
        "The content pack (pictures, sounds and texts) was not found in\n" + dir + "\n\n" + kFindThePack;
    if (!headless) WindowBackend::showStartupMessage("Tillowby cannot start", message, true);
}

// A refused option: said on standard error, and where the options ride on
// the page's address, in the page too.
void reportRefusedOption(const std::string& error) {
    std::fprintf(stderr, "tillowby: %s\n", error.c_str());
#ifdef __EMSCRIPTEN__
    WindowBackend::showStartupMessage("Tillowby cannot start", "The page's address asks for this: " + error + ".", true);
#endif
}

// A second copy started on the same saved files stops before it reads or
// writes any of them.
void reportAlreadyRunning(const std::string& dir, bool headless) {
    std::fprintf(stderr,
                 "tillowby: Tillowby is already running with the saved files in %s; this copy stops without "
                 "changing them\n",
                 dir.c_str());
    const std::string message = "Tillowby is already running with the saved files in\n" + dir +
                                "\n\nUse the game that is open, or close it before starting Tillowby again.";
    if (!headless) WindowBackend::showStartupMessage("Tillowby is already running", message, false);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Decoded pictures are large and short-lived. glibc raises its mmap
    // threshold after the first large block is freed, so later pictures would
    // be kept in the heap (and in each decoding thread's arena) after their
    // upload; a fixed threshold gives them back to the system at once.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    std::string error;
    auto options = tb::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        reportRefusedOption(error);
        std::fprintf(stderr, "\n%s", tb::usageText());
        return 2;
    }
    if (options->help) {
        std::fputs(tb::usageText(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("tillowby %s\n", TILLOWBY_VERSION);
        return 0;
    }

    tb::PlatformConfig config;
    config.resourcesDir = resourcesDirFor(*options);
    if (!tb::holdsContentPack(config.resourcesDir)) {
        reportMissingPack(config.resourcesDir, options->headless);
        return 1;
    }
    // Everything the command line may refuse is settled before any window,
    // sound device or folder is opened or made.
    if (options->environment) config.facts.environment = *options->environment;
    // Notes of a normal run are printed when asked for; faults always, but on a device.
    config.verboseDiagnostics = options->verbose || options->environment == "simulator";
    const tb::Diagnostics diagnostics(config.facts.environment != "device", config.verboseDiagnostics);
    // Read from the pack alone: no documents folder is named, so none is made.
    tb::BuildRecord version = tb::loadBuildRecord(tb::Storage("", config.resourcesDir), diagnostics);
    if (!tb::applyBuildOptions(*options, version, error)) {
        reportRefusedOption(error);
        return 2;
    }
    if (!options->headless) {
        if (const std::string missing = tb::missingDisplay(); !missing.empty()) {
            std::fprintf(stderr, "tillowby: %s; start it in a desktop session, or use --headless to run it without a screen\n",
                         missing.c_str());
            return 1;
        }
    }
    // A headless run never touches the player's saved files unless told to;
    // neither does a window without a home folder to keep them in.
    const tb::EnvLookup env = tb::processEnvironment();
    std::optional<tb::TemporaryFolder> scratch;
    config.documentsDir = options->documents;
    if (config.documentsDir.empty() && !options->headless) {
        config.documentsDir = tb::savedFilesDirectory(env);
        if (!config.documentsDir.empty() && !tb::makePrivateFolders(config.documentsDir))
            std::fprintf(stderr, "tillowby: cannot make the folder for saved files %s: %s\n",
                         config.documentsDir.c_str(), std::strerror(errno));
    }
    if (config.documentsDir.empty()) {
        scratch.emplace(env);
        config.documentsDir = scratch->path();
        if (config.documentsDir.empty()) {
            std::fprintf(stderr, "tillowby: cannot make a temporary folder for saved files\n");
            return 1;
        }
        if (!options->headless)
            std::fprintf(stderr, "tillowby: no home folder; nothing is kept after this game (%s)\n",
                         config.documentsDir.c_str());
    }
    std::error_code ec;
    std::filesystem::create_directories(config.documentsDir, ec);
    // Nor does a headless run keep pictures in the player's pictures folder
    // unless the environment names one: they go with its saved files.
    if (options->headless && !env("XDG_PICTURES_DIR"))
        ::setenv("XDG_PICTURES_DIR", (std::filesystem::absolute(config.documentsDir, ec) / "Pictures").c_str(), 1);
    const tb::FolderLock documentsLock(config.documentsDir);
    switch (documentsLock.state()) {
        case tb::FolderLock::State::held: config.documentsLocked = true; break;
        case tb::FolderLock::State::heldElsewhere: reportAlreadyRunning(config.documentsDir, options->headless); return 1;
        case tb::FolderLock::State::unavailable:
            std::fprintf(stderr, "tillowby: cannot lock %s (%s); another copy started on these saved files could "
                         "overwrite this one's saves\n", documentsLock.path().c_str(), documentsLock.reason().c_str());
            break;
    }
    config.seedSecond = options->seed;
    if (options->platform) config.facts.platformName = *options->platform;
    if (options->model) config.facts.model = *options->model;
    if (options->country) config.facts.country = *options->country;
    if (options->safeInsets) config.facts.safeInsets = *options->safeInsets;

    std::unique_ptr<tb::Backend> backend;
    if (options->headless) {
        backend = std::make_unique<tb::HeadlessBackend>(options->screenWidth, options->screenHeight);
    } else {
        tb::SdlBackend::Options window;
        window.width = options->screenWidth;
        window.height = options->screenHeight;
        window.fullscreen = options->fullscreen;
        window.refreshRate = options->refreshRate;
        window.multisampling = options->multisample;
        backend = std::make_unique<WindowBackend>(window);
    }

    tb::Platform platform(*backend, config);
    tb::Game game(platform, version);
    game.start(options->scene);

    if (options->headless) {
        tb::HeadlessDriver driver(platform, [&game] { return game.stateJson(); });
        if (options->script.empty()) {
            driver.run(std::cin, std::cout);
        } else {
            std::ifstream script(options->script);
            if (!script) {
                std::fprintf(stderr, "tillowby: cannot read script %s\n", options->script.c_str());
                return 2;
            }
            driver.run(script, std::cout);
        }
        return 0;
    }
    static_cast<WindowBackend&>(*backend).run(platform);
    return 0;
}
