// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The program's command line.
#include <optional>
#include <string>
#include <vector>

#include "core/build_record.h"
#include "platform/sdl/multisampling.h"
#include "platform/system.h"

namespace tb {

// What the command line may ask for; anything outside is refused with a message.
namespace option_range {
constexpr int kMinScreenSide = 16, kMaxScreenSide = 8192;  // pixels
constexpr int kFirstScene = 1, kLastScene = 9;             // the catalogue's nine scenes
constexpr long long kMaxSeed = 4294967295;                 // the generator takes 32 bits
constexpr double kMaxSafeInset = 100;                      // content units from one edge
constexpr int kMinRefreshRate = 1, kMaxRefreshRate = 1000;  // Hz
}  // namespace option_range

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool verbose = false;  // print notes of a normal run, not only what went wrong
    std::string script;  // headless: command file, "" for standard input
    int screenWidth = 1280, screenHeight = 720;
    bool fullscreen = false;
    int refreshRate = 0;  // window: the display refresh to assume, Hz; 0: as reported
    Multisampling multisample = Multisampling::automatic;
    std::string documents, resources;
    int scene = 0;  // 0: start on the title
    std::optional<std::string> store, bundle, platform, environment, model, country;
    std::optional<long long> seed;
    std::optional<SafeInsets> safeInsets;
    // The promotion server (scheme://host[:port]) and an extra authority for it.
    std::optional<std::string> promoServer, promoCA;
};

// True for "https://HOST[:PORT]" or "http://HOST[:PORT]", with an optional
// final "/": an address the promotion kit's paths can be appended to.
bool isServerAddress(const std::string& text);

// Parses argv; on a fault returns nothing and sets `error`. "--name=value"
// is taken as "--name value".
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

// Lays the command line's store, bundle and promotion server over the build
// record; a store or a bundle makes it the record's store build. False, with `error` set, for a choice this build refuses (plain http
// where it speaks https only, a certificate file that cannot be read).
bool applyBuildOptions(const Options& options, BuildRecord& record, std::string& error);
const char* usageText();

}  // namespace tb
