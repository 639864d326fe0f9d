// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/bring_up.h"

#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/json_text.h"

namespace tb {

namespace {

// Readies an App for play: content files are read and parsed into its catalogues and font list,
// then the run-time state and the display are set up from the platform's facts. Each loader takes
// its path through App::asset, prints a line when a whole file fails and returns, so a broken file
// never stops bringUp and the caller gets no sign of it. What a failed load would have filled
// keeps its earlier contents. bringUp fixes the order of the steps, and the fields it derives are
// read later by the key and promotion code in Game.
constexpr double kMasterVolume = 0.8;

void loadCatalogues(App& app) {
    // The steps the catalogues share. The callback `use` stores the parsed result and returns
    // false, with the reason in `error`, when the content is refused; a return here ends one
    // catalogue, and the next is still tried.
    auto readJson = [&](const std::string& name, auto&& use) {
        const std::string path = app.asset(name);
        auto text = app.platform.storage.read(Directory::resources, path);
        if (!text) return app.print("Missing catalogue: " + path);
        std::string error;
        auto j = parseJsonText(*text, &error);
        if (!j) return app.print("Catalogue " + path + " is " + error);
        if (!use(*j, error)) app.print("Catalogue " + path + ": " + error);
    };
    readJson("stickerDetails.json", [&](const nlohmann::json& j, std::string& error) {
        auto c = StickerCatalogue::fromJson(j, error);
        // Moved in only after the whole file was accepted, so a refused catalogue cannot leave a
        // half-filled one behind.
        if (c) app.stickerDetails = std::move(*c);
        for (const std::string& line : app.stickerDetails.diagnostics()) app.print(line);
        return c.has_value();
    });
    readJson("stickerDetailsOld.json", [&](const nlohmann::json& j, std::string& error) {
        auto c = StickerCatalogue::fromJson(j, error);
        if (c) app.stickerDetailsOld = std::move(*c);
        return c.has_value();
    });
    readJson("menuDetails.json", [&](const nlohmann::json& j, std::string& error) {
        auto c = SceneCatalogue::fromJson(j, error);
        if (c) app.menuDetails = std::move(*c);
        return c.has_value();
    });
    readJson("titleCharacter.json", [&](const nlohmann::json& j, std::string& error) {
        auto c = TitleCharacterData::fromJson(j, error);
        if (c) app.titleCharacter = std::move(*c);
        return c.has_value();
    });
}

void loadFonts(App& app) {
    const std::string path = app.asset("fonts.json");
    auto text = app.platform.storage.read(Directory::resources, path);
    // A file that was not read leaves `j` empty too, so one test and one message serve both the
    // missing and the broken list.
    auto j = text ? parseJsonText(*text) : std::nullopt;
    if (!j || !j->is_object()) {
        app.print("Missing or broken font list: " + path);
        return;
    }
    // The key is the name the font is registered under, the value its path below the content root;
    // entries that are not strings are passed over without a message.
    for (const auto& [name, file] : j->items())
        if (file.is_string())
            app.platform.fonts.add(name,
                                    app.platform.storage.pathOf(Directory::resources, app.asset(file.get<std::string>())));
}

void takeScreenMetrics(App& app) {
    const ScreenLayout& l = app.platform.screen();
    const SafeInsets& inset = app.platform.facts.safeInsets;
    ScreenMetrics& s = app.screen;
    s.halfW = kContentWidth / 2;
    s.halfH = kContentHeight / 2;
    s.screenLeftX = l.screenLeftX;
    s.screenTopY = l.screenTopY;
    s.screenEdgeX = l.screenEdgeX;
    s.visibleWidth = l.visibleWidth;
    s.visibleHeight = l.visibleHeight;
    // With screenLeftX -10, visible width 500 and insets 20 left and 30 right, safeLeftX is 10 and
    // safeRightX is 10 + (500 - 50) = 460.
    s.safeLeftX = l.screenLeftX + inset.left;
    s.safeTopY = l.screenTopY + inset.top;
    s.safeRightX = s.safeLeftX + (l.visibleWidth - inset.left - inset.right);
}

void createLayers(App& app) {
    Layers& L = app.layers;
    Obj* order[] = {&L.mainContainer,      &L.titleAnimationGroup, &L.explosions,       &L.bgStickersGroup,
                    &L.placedStickersGroup, &L.gameTrayGroup,       &L.stickersGroup,    &L.dragGroup,
                    &L.instructionsGroup,   &L.rateUpfrontGroup,    &L.parentsMenuGroup, &L.parentalGateGroup};
    const char* names[] = {"mainContainer",  "titleAnimationGroup", "explosions",       "bgStickersGroup",
                           "placedStickersGroup", "gameTrayGroup", "stickersGroup",    "dragGroup",
                           "instructionsGroup",   "rateUpfrontGroup", "parentsMenuGroup", "parentalGateGroup"};
    // The two arrays are matched by index and the count comes from `order`, so a new layer needs
    // its name at the same place in `names`. The stage receives the groups in this order.
    for (size_t i = 0; i < std::size(order); ++i) {
        *order[i] = newGroup();
        (*order[i])->name = names[i];
        app.platform.stage->insert(*order[i]);
    }
}

}  // namespace

void bringUp(App& app) {
    Platform& p = app.platform;
    p.facts.statusBarHidden = true;
    p.facts.multitouch = true;
    p.seedRandomFromClock();

    loadCatalogues(app);
    loadFonts(app);
    p.audio.setMasterVolume(kMasterVolume);

    // Replaces the whole state, so it must come before the assignments below and before
    // Game::start stores sceneSkip.
    app.state = SharedState{};
    app.state.promoEnabled = app.version.bundleID != kNoPromotionBundle;
    app.state.analyticsEnabled = false;
    app.myData.isFireTV = detectFireTV(app.version.appStore, p.facts.model);
    if (p.facts.environment == "device") p.diagnostics.setEnabled(false);
    // Both names stand for the pack's one font (fonts.json), so no screen moves
    // its texts by platform: each is centred on its plate by its measured box.
    app.state.textFont = p.facts.platformName == "Android" ? "RerIzi_1" : "Big Sky";
    takeScreenMetrics(app);
    createLayers(app);
}

}  // namespace tb
