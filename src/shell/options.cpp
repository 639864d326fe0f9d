// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/options.h"

#include <fstream>
#include <utility>

#include "platform/number_text.h"

namespace tb {

namespace {

using namespace option_range;

// "L,T,R,B": four numbers from 0 to the largest inset.
std::optional<SafeInsets> parseInsets(const std::string& text) {
    double values[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three numbers end at the next comma, the fourth at the end of the text. For
        // "10,0,20,5" the commas are at 2, 4 and 7, so the pieces start at 0, 3, 5 and 8. Fewer
        // than three commas refuse the whole text.
        const size_t comma = i < 3 ? text.find(',', start) : text.size();
        if (comma == std::string::npos) return std::nullopt;
        auto v = numberIn(std::string_view(text).substr(start, comma - start), 0, kMaxSafeInset);
        if (!v) return std::nullopt;
        values[i] = *v;
        // After a trailing comma this equals the text's length, which is still a valid start for
        // substr and gives an empty piece.
        start = comma + 1;
    }
    return SafeInsets{values[0], values[1], values[2], values[3]};
}

}  // namespace

// Takes the text apart from the left: the scheme, which must be lower case, then one optional
// closing slash, then host and port. "host:8443/" after the scheme becomes "host:8443", split into
// "host" and a port checked against 1 to 65535.
bool isServerAddress(const std::string& text) {
    std::string rest;
    if (text.rfind("https://", 0) == 0) rest = text.substr(8);
    else if (text.rfind("http://", 0) == 0) rest = text.substr(7);
    else return false;
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    std::string host = rest;
    // The closing slash is already gone, so a slash found here means a path, or a second closing
    // slash, and is refused. The other characters would begin a query, a fragment or a user part,
    // or are blanks.
    if (host.empty() || host.find_first_of("/?#@ \t\\") != std::string::npos) return false;
    const auto colon = rest.rfind(':');
    if (colon != std::string::npos && rest.find(']') == std::string::npos) {
        host = rest.substr(0, colon);
        if (!wholeNumberIn(rest.substr(colon + 1), 1, 65535)) return false;
    }
    // Still needed after the earlier test: for ":80" the remainder is not empty, but the host cut
    // from it is.
    return !host.empty();
}

// One string made of adjacent literals. The limits are written out as words, so a change to a
// bound in option_range has to be repeated here and in the refusal messages of parseOptions.
const char* usageText() {
    return "Usage: tillowby [options]\n"
           "  --headless            run without a window or sound device on a virtual clock,\n"
           "                        reading driver commands (see docs/headless-driver.md)\n"
           "  --script FILE         headless: read commands from FILE instead of standard input\n"
           "  --screen WxH          pixel size of the screen or window, each side 16 to 8192\n"
           "                        (default 1280x720)\n"
           "  --fullscreen          open the window full screen (F11 toggles)\n"
           "  --refresh-rate HZ     window: draw at HZ frames a second (1 to 1000) whatever the\n"
           "                        display reports; the game's logic stays at 60 a second\n"
           "  --multisample auto|on|off\n"
           "                        smooth the window's edges by multisampling; auto: on a\n"
           "                        graphics card, not on a software OpenGL driver (default auto)\n"
           "  --documents DIR       where saved files go (default: $XDG_DATA_HOME/tillowby in the\n"
           "                        window, a fresh temporary folder removed at exit headless)\n"
           "  --resources DIR       where the build record and the content pack are (default:\n"
           "                        share/tillowby beside the installed program)\n"
           "  --scene N             open scene N (1 to 9) directly after start-up\n"
           "  --store NAME          run as the build for the store NAME (\"Google Play\", \"Amazon\",\n"
           "                        \"Amazon FTV\", ...), with its promotions and rate prompts; the\n"
           "                        desktop build has none and sends nothing over the network\n"
           "  --bundle ID           run as a store build with the bundle identifier ID\n"
           "  --platform NAME       platform name (\"Android\", \"iPhone OS\", ...)\n"
           "  --environment ENV     \"simulator\" (prints every diagnostic, as --verbose) or\n"
           "                        \"device\" (prints none, not even faults)\n"
           "  --model TEXT          device model string\n"
           "  --country CC          the locale's country code\n"
           "  --safe-insets L,T,R,B content units cut off by notches, from each edge (0 to 100)\n"
           "  --seed N              fix the clock second the random generator is seeded from\n"
           "                        (0 to 4294967295)\n"
           "  --promo-server URL    a store build's promotion server, scheme://host[:port] (https; http only\n"
           "                        when the build record allows it)\n"
           "  --promo-ca FILE       a PEM certificate trusted for the promotion server besides\n"
           "                        the system's (a test authority); verification stays on\n"
           "  --verbose             print notes of a normal run on standard error, not only\n"
           "                        what went wrong\n"
           "  --version             print the version and exit\n"
           "  --help                this text\n"
           "A value may also follow its option after an equals sign: --screen=1280x720.\n";
}

// Reads the words from left to right, starting with the first, so the program name must not be
// among them. The first fault ends the reading with an empty result and its reason in `error`. A
// repeated option keeps its last value, and --help does not stop the reading, so a fault after it
// is still refused.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        // "--name=value" is "--name value" in one word.
        const size_t equals = args[i].rfind("--", 0) == 0 ? args[i].find('=') : std::string::npos;
        // Without an equals sign the count is npos and the whole word is kept. Only the first sign
        // splits: "--model=a=b" gives the value "a=b". A word without two leading dashes is not
        // split.
        const std::string a = args[i].substr(0, equals);
        std::optional<std::string> inlineValue;
        if (equals != std::string::npos) inlineValue = args[i].substr(equals + 1);
        auto value = [&]() -> std::optional<std::string> {
            // Handing the inline value out also empties it. The check at the end of the loop
            // relies on this to tell a value that was used from one the option never asked for.
            if (inlineValue) return std::exchange(inlineValue, std::nullopt);
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            // Moves the loop's own index, so the word taken as a value is not read again as an
            // option.
            return args[++i];
        };
        auto refuse = [&](const std::string& message) -> std::optional<Options> {
            error = message;
            return std::nullopt;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--script" || a == "--documents" || a == "--resources" || a == "--store" || a == "--bundle" ||
                   a == "--platform" || a == "--environment" || a == "--model" || a == "--country") {
            // The value is fetched once for the whole group, because a second call would take
            // another word; the tests below only decide where it goes.
            auto v = value();
            if (!v) return std::nullopt;
            if (a == "--script") o.script = *v;
            if (a == "--documents") o.documents = *v;
            if (a == "--resources") o.resources = *v;
            if (a == "--store") o.store = *v;
            if (a == "--bundle") o.bundle = *v;
            if (a == "--platform") o.platform = *v;
            if (a == "--model") o.model = *v;
            if (a == "--country") o.country = *v;
            if (a == "--environment") {
                if (*v != "simulator" && *v != "device") return refuse("--environment takes simulator or device");
                o.environment = *v;
            }
        } else if (a == "--multisample") {
            auto v = value();
            if (!v) return std::nullopt;
            const auto choice = multisamplingNamed(*v);
            if (!choice) return refuse("--multisample takes auto, on or off");
            o.multisample = *choice;
        } else if (a == "--promo-server") {
            auto v = value();
            if (!v) return std::nullopt;
            if (!isServerAddress(*v))
                return refuse("--promo-server takes https://HOST[:PORT] (or http:// for a test server)");
            o.promoServer = *v;
        } else if (a == "--promo-ca") {
            auto v = value();
            if (!v) return std::nullopt;
            // An empty value can arrive as "--promo-ca=", or as an empty word of its own.
            if (v->empty()) return refuse("--promo-ca takes a certificate file");
            o.promoCA = *v;
        } else if (a == "--safe-insets") {
            auto v = value();
            if (!v) return std::nullopt;
            o.safeInsets = parseInsets(*v);
            if (!o.safeInsets) return refuse("--safe-insets takes L,T,R,B, four numbers from 0 to 100");
        } else if (a == "--screen") {
            auto v = value();
            if (!v) return std::nullopt;
            // For "1280x720" the "x" is at 4, so the sides are "1280" and "720". With no "x", both
            // sides are left empty without cutting the text: npos + 1 wraps to 0 and would pass
            // the whole text as the height.
            const auto x = v->find('x');
            const std::string_view text(*v);
            auto side = [&](std::string_view s) { return wholeNumberIn(s, kMinScreenSide, kMaxScreenSide); };
            const auto w = x == std::string::npos ? std::nullopt : side(text.substr(0, x));
            const auto h = x == std::string::npos ? std::nullopt : side(text.substr(x + 1));
            if (!w || !h) return refuse("--screen takes WIDTHxHEIGHT in pixels, each from 16 to 8192, for example 1280x720");
            // The range check has already bounded both sides, so the casts cannot lose anything.
            o.screenWidth = static_cast<int>(*w);
            o.screenHeight = static_cast<int>(*h);
        } else if (a == "--scene") {
            auto v = value();
            if (!v) return std::nullopt;
            const auto n = wholeNumberIn(*v, kFirstScene, kLastScene);
            if (!n) return refuse("--scene takes a scene number from 1 to 9");
            o.scene = static_cast<int>(*n);
        } else if (a == "--refresh-rate") {
            auto v = value();
            if (!v) return std::nullopt;
            const auto hz = wholeNumberIn(*v, kMinRefreshRate, kMaxRefreshRate);
            if (!hz) return refuse("--refresh-rate takes a whole number of frames a second from 1 to 1000");
            o.refreshRate = static_cast<int>(*hz);
        } else if (a == "--seed") {
            auto v = value();
            if (!v) return std::nullopt;
            // Not narrowed to int as the scene and refresh rate are: the upper half of the allowed
            // seeds would not fit a 32-bit int.
            o.seed = wholeNumberIn(*v, 0, kMaxSeed);
            if (!o.seed) return refuse("--seed takes a whole number from 0 to 4294967295");
        } else {
            return refuse("unknown option " + a);
        }
        // Reached with a value left over only when the option never called value(), as in
        // "--headless=yes".
        if (inlineValue) return refuse(a + " takes no value");
    }
    return o;
}

// Lays the command line over the record, before Game is built from it. On a false return, changes
// made before the fault stay in the record, so it should not be used further.
bool applyBuildOptions(const Options& options, BuildRecord& record, std::string& error) {
    // Comes first because it may overwrite many fields at once, including the store and bundle set
    // just below; in the other order the user's choice could be lost. Either option alone is
    // enough to turn the record into a store build.
    if (options.store || options.bundle) record.becomeStoreBuild();
    if (options.store) record.appStore = *options.store;
    if (options.bundle) record.bundleID = *options.bundle;
    if (options.promoServer) {
        // Judged by the record as it stands after the store build was laid over it, so the store
        // build's own promoAllowHttp decides when it has one.
        if (options.promoServer->rfind("http://", 0) == 0 && !record.promoAllowHttp) {
            error = "--promo-server " + *options.promoServer + ": this build speaks https only to its promotion server";
            return false;
        }
        record.promoServer = *options.promoServer;
    }
    if (options.promoCA) {
        // Opens the file only to learn whether it can be read, so that a wrong path is reported at
        // start-up. The contents are not examined here, and the record keeps the path, not the
        // text.
        if (!std::ifstream(*options.promoCA)) {
            error = "--promo-ca " + *options.promoCA + " cannot be read";
            return false;
        }
        record.promoCertificates = *options.promoCA;
    }
    return true;
}

}  // namespace tb
