// Picks the backend from the command line and hands over to the game.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

#include "platform/headless/driver.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/game.h"
#include "shell/options.h"

#ifndef TILLOWBY_DEFAULT_RESOURCES
#define TILLOWBY_DEFAULT_RESOURCES "resources"
#endif

namespace {

std::string defaultDocumentsDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tillowby";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tillowby";
    return "tillowby-documents";
}

}  // namespace

int main(int argc, char** argv) {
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

    tb::PlatformConfig config;
    config.documentsDir = options->documents.empty() ? defaultDocumentsDir() : options->documents;
    config.resourcesDir = options->resources.empty() ? TILLOWBY_DEFAULT_RESOURCES : options->resources;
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
        backend = std::make_unique<tb::SdlBackend>(window);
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
    static_cast<tb::SdlBackend&>(*backend).run(platform);
    return 0;
}
