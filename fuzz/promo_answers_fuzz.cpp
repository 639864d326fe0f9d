// SPDX-License-Identifier: GPL-2.0-or-later
// The promotion kit at start-up against a server whose answers are fuzzed:
// the input holds the saved settings file, the settings answer and the
// bodies of the downloads, apart by "\n--\n"; the first byte of each answer
// picks its outcome. Whatever comes, the kit calls back once, the files it
// keeps in the documents folder are its settings (and their kept-aside
// copies) or have names of its own, and what it saved parses.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "fuzz_rig.h"
#include "platform/json_text.h"
#include "promo/promotion_kit.h"
#include "core/app.h"
#include "support/scripted_transport.h"

namespace {

std::vector<std::string> partsOf(std::string_view input) {
    std::vector<std::string> parts;
    const std::string_view separator = "\n--\n";
    while (true) {
        const size_t at = input.find(separator);
        parts.emplace_back(input.substr(0, at));
        if (at == std::string_view::npos) return parts;
        input.remove_prefix(at + separator.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tb;
    using namespace tb::fuzz;
    static ScratchDir documents("promo");
    documents.clear();
    const auto parts = partsOf(textOf(data, size));
    if (!parts[0].empty()) documents.write(kPromoSettingsFile, parts[0]);

    PlatformConfig config;
    config.documentsDir = documents.path();
    config.resourcesDir = std::string(TILLOWBY_FIXTURES) + "/promo";
    config.seedSecond = 7;
    config.facts.environment = "device";
    testing::ScriptedNetBackend backend(1280, 720);
    Platform platform(backend, config);
    platform.diagnostics.setEnabled(false);
    BuildRecord record;
    record.becomeStoreBuild();
    App app(platform, record);
    PromotionKit kit(app);
    int calledBack = 0;
    kit.init("tillowby-free", [&] { ++calledBack; }, 100);

    auto runFrames = [&](int n) {
        for (int i = 0; i < n; ++i) platform.runFrame((platform.frameCount() + 1) * 1000.0 / 60.0);
    };
    static const int kOutcomes[] = {200, 200, 200, 404, 500, 0};
    size_t next = 1;
    for (size_t answered = 0; answered < backend.net->started.size() && next < parts.size(); ++answered, ++next) {
        const std::string& part = parts[next];
        const unsigned pick = part.empty() ? 0 : static_cast<unsigned char>(part[0]) % 6;
        const std::string body = part.empty() ? part : part.substr(1);
        backend.net->answer(answered, kOutcomes[pick], body, kOutcomes[pick] == 0);
        runFrames(2);
    }
    // The rest never answer: the time-out ends the exchange.
    runFrames(11 * 60);
    check(calledBack == 1, "the kit called back " + std::to_string(calledBack) + " times");
    for (const auto& entry : std::filesystem::directory_iterator(documents.path())) {
        const std::string name = entry.path().filename().string();
        check(name.rfind(kPromoSettingsFile, 0) == 0 || isPromoFileName(name), "a kept file is not the kit's: " + name);
    }
    if (documents.exists(kPromoSettingsFile) && parts[0] != documents.read(kPromoSettingsFile))
        check(parseJsonText(documents.read(kPromoSettingsFile)).has_value(), "the saved settings do not parse");
    kit.settings.rateThisAppURL();
    if (!kit.settings.mainmenuPromo.empty()) kit.selectWeightedOption(kit.settings.mainmenuPromo);
    return 0;
}
