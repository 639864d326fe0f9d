// Picks the backend from the command line and hands over to the game.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

#include <SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/headless/driver.h"
#include "platform/headless/headless_backend.h"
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

// Said on standard error, and in a message box when there is a window to
// expect one.
void reportMissingPack(const std::string& dir, bool headless) {
    std::fprintf(stderr,
                 "tillowby: the content pack (pictures, sounds and texts) was not found in %s; reinstall Tillowby, "
                 "or name the pack's folder with --resources DIR\n",
                 dir.c_str());
    // Message boxes do not wrap their lines.
    const std::string message = "The content pack (pictures, sounds and texts) was not found in\n" + dir +
                                "\n\nReinstall Tillowby, or name the pack's folder with --resources DIR.";
    if (!headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tillowby cannot start", message.c_str(), nullptr);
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
        std::fprintf(stderr, "tillowby: %s\n\n%s", error.c_str(), tb::usageText());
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
    config.seedSecond = options->seed;
    if (options->platform) config.facts.platformName = *options->platform;
    if (options->environment) config.facts.environment = *options->environment;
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
    tb::BuildRecord version = tb::loadBuildRecord(platform.storage, platform.diagnostics);
    if (options->store) version.appStore = *options->store;
    if (options->bundle) version.bundleID = *options->bundle;
    if (options->promoServer) {
        if (options->promoServer->rfind("http://", 0) == 0 && !version.promoAllowHttp) {
            std::fprintf(stderr, "tillowby: --promo-server %s: this build speaks https only to its promotion server\n",
                         options->promoServer->c_str());
            return 2;
        }
        version.promoServer = *options->promoServer;
    }
    if (options->promoCA) {
        if (!std::ifstream(*options->promoCA)) {
            std::fprintf(stderr, "tillowby: --promo-ca %s cannot be read\n", options->promoCA->c_str());
            return 2;
        }
        version.promoCertificates = *options->promoCA;
    }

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
