#pragma once
// The program's command line.
#include <optional>
#include <string>
#include <vector>

namespace tb {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::string script;  // headless: command file, "" for standard input
    int screenWidth = 1280, screenHeight = 720;
    bool fullscreen = false;
    std::string documents, resources;
    int scene = 0;
    std::optional<std::string> store, bundle, platform, environment, model, country;
    std::optional<long long> seed;
    std::optional<std::string> safeInsets;  // "L,T,R,B" in content units
};

// Parses argv; on a fault returns nothing and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
const char* usageText();

}  // namespace tb
