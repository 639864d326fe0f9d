#include "shell/options.h"

#include <charconv>

namespace tb {

namespace {

bool parseInt(const std::string& s, long long& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

}  // namespace

const char* usageText() {
    return "Usage: tillowby [options]\n"
           "  --headless            run without a window or sound device on a virtual clock,\n"
           "                        reading driver commands (see docs/headless-driver.md)\n"
           "  --script FILE         headless: read commands from FILE instead of standard input\n"
           "  --screen WxH          pixel size of the screen or window (default 1280x720)\n"
           "  --fullscreen          open the window full screen (F11 toggles)\n"
           "  --documents DIR       where saved files go (default: $XDG_DATA_HOME/tillowby in the\n"
           "                        window, a fresh temporary folder removed at exit headless)\n"
           "  --resources DIR       where the build record and the content pack are (default:\n"
           "                        share/tillowby beside the installed program)\n"
           "  --scene N             open scene N directly after start-up\n"
           "  --store NAME          store of this build (\"Google Play\", \"Amazon\", \"Amazon FTV\", ...)\n"
           "  --bundle ID           bundle identifier\n"
           "  --platform NAME       platform name (\"Android\", \"iPhone OS\", ...)\n"
           "  --environment ENV     \"simulator\" or \"device\"\n"
           "  --model TEXT          device model string\n"
           "  --country CC          the locale's country code\n"
           "  --safe-insets L,T,R,B content units cut off by notches, from each edge\n"
           "  --seed N              fix the clock second the random generator is seeded from\n"
           "  --version             print the version and exit\n"
           "  --help                this text\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--script" || a == "--documents" || a == "--resources" || a == "--store" || a == "--bundle" ||
                   a == "--platform" || a == "--environment" || a == "--model" || a == "--country" ||
                   a == "--safe-insets") {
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
            if (a == "--safe-insets") o.safeInsets = *v;
            if (a == "--environment") {
                if (*v != "simulator" && *v != "device") {
                    error = "--environment takes simulator or device";
                    return std::nullopt;
                }
                o.environment = *v;
            }
        } else if (a == "--screen") {
            auto v = value();
            if (!v) return std::nullopt;
            const auto x = v->find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !parseInt(v->substr(0, x), w) || !parseInt(v->substr(x + 1), h) || w < 16 ||
                h < 16 || w > 16384 || h > 16384) {
                error = "--screen takes WIDTHxHEIGHT in pixels, for example 1280x720";
                return std::nullopt;
            }
            o.screenWidth = static_cast<int>(w);
            o.screenHeight = static_cast<int>(h);
        } else if (a == "--scene" || a == "--seed") {
            auto v = value();
            if (!v) return std::nullopt;
            long long n = 0;
            if (!parseInt(*v, n) || n < 0) {
                error = a + " takes a whole number";
                return std::nullopt;
            }
            if (a == "--scene") o.scene = static_cast<int>(n);
            else o.seed = n;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace tb
