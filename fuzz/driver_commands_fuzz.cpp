// SPDX-License-Identifier: GPL-2.0-or-later
// The headless driver's command lines from any text, run against one whole
// game for the life of the process (offline, no window, no sound device).
// Each reply is one JSON line. Three things are bounded so an input stays
// quick and harmless: virtual time (an advance over 500 ms, or past 500 ms
// for the input, becomes a frame), screenshots (drawing the screen takes
// long and writes where the line says: one in a hundred runs, into one
// scratch file) and dumps (writing and checking the whole display tree is
// most of an input's cost: one in ten runs); the others become "state".
// The game lives on from one input to the next, so longer stretches (a
// scene's intro, the cover's fades, a rate prompt's delay) are still crossed
// over a few inputs in a row, and the dumps still see every kind of tree.
#include <sstream>

#include <nlohmann/json.hpp>

#include "fuzz_rig.h"
#include "support/game_harness.h"

namespace {

constexpr double kMaxAdvanceMs = 500, kMaxInputMs = 500;

// The line as it runs here.
std::string bounded(const std::string& line, double& spentMs, const std::string& screenshotFile) {
    std::istringstream words(line);
    std::string command, argument;
    words >> command >> argument;
    if (command == "dump") {
        static unsigned dumps = 0;
        return dumps++ % 10 == 0 ? line : "state";
    }
    if (command == "screenshot") {
        static unsigned shots = 0;
        if (argument.empty()) return line;
        return shots++ % 100 == 0 ? "screenshot " + screenshotFile : "state";
    }
    if (command != "advance") return line;
    char* end = nullptr;
    const double ms = std::strtod(argument.c_str(), &end);
    if (end == argument.c_str() || !(ms <= kMaxAdvanceMs) || spentMs + ms > kMaxInputMs) return "advance 17";
    spentMs += ms > 0 ? ms : 0;
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tb;
    using namespace tb::fuzz;
    static ScratchDir scratch("driver");
    static testing::GameHarness* harness = [] {
        testing::HarnessOptions o;
        o.environment = "device";
        auto* h = new testing::GameHarness(o);
        h->platform.diagnostics.setEnabled(false);
        h->advance(3000);
        return h;
    }();
    std::istringstream in{std::string(textOf(data, size))};
    std::ostringstream out;
    std::string line;
    double spentMs = 0;
    while (std::getline(in, line)) {
        if (!harness->driver.execute(bounded(line, spentMs, scratch.path() + "/shot.png"), out)) break;
    }
    std::istringstream replies(out.str());
    while (std::getline(replies, line))
        check(nlohmann::json::accept(line), "a reply is not one JSON line: " + line.substr(0, 200));
    return 0;
}
