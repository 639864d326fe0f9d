// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/shell.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "menus/title_screen.h"
#include "platform/json_text.h"
#include "play/play_scene.h"
#include "promo/promotion_kit.h"

namespace tb {

namespace {

// Serves for the fade-in, for the wait before the first step and for the fade-out, so the steps
// don't start before the logo is fully shown.
constexpr double kLogoFadeMs = 1100;
constexpr double kStepGapMs = 10;
// Must equal the highest case in runStep, because finishInit stops rescheduling itself on reaching
// it.
constexpr int kLastStep = 7;
constexpr double kMasterVolume = 0.8;

}  // namespace

// Has to run before init(), which reads the screen metrics, the old sticker catalogue and
// promoEnabled set up here.
void Shell::bringUp() {
    Platform& p = app_.platform;
    p.facts.statusBarHidden = true;
    p.facts.multitouch = true;
    p.seedRandomFromClock();

    loadCatalogues();
    loadFonts();
    p.audio.setMasterVolume(kMasterVolume);

    // Whatever was put in app_.state before this point is lost, so the fields below are filled in
    // after it.
    app_.state = SharedState{};
    app_.state.promoEnabled = app_.version.bundleID != kNoPromotionBundle;
    app_.state.analyticsEnabled = false;
    app_.myData.isFireTV = detectFireTV(app_.version.appStore, p.facts.model);
    // Comes after the loads above, so this switch can't affect diagnostics while the catalogues
    // and fonts are being read.
    if (p.facts.environment == "device") p.diagnostics.setEnabled(false);
    // Both names stand for the pack's one font (fonts.json), so no screen moves
    // its texts by platform: each is centred on its plate by its measured box.
    app_.state.textFont = p.facts.platformName == "Android" ? "RerIzi_1" : "Big Sky";
    takeScreenMetrics();
    createLayers();
}

// A catalogue that is missing or broken is reported and leaves its member as it was; the others
// are still read and start-up goes on.
void Shell::loadCatalogues() {
    // Reads and parses one file, then hands the JSON to `use`, which returns false with `error`
    // set if the content doesn't make a catalogue.
    auto readJson = [&](const std::string& name, auto&& use) {
        const std::string path = app_.asset(name);
        auto text = app_.platform.storage.read(Directory::resources, path);
        if (!text) return app_.print("Missing catalogue: " + path);
        std::string error;
        auto j = parseJsonText(*text, &error);
        if (!j) return app_.print("Catalogue " + path + " is " + error);
        if (!use(*j, error)) app_.print("Catalogue " + path + ": " + error);
    };
    readJson("stickerDetails.json", [&](const nlohmann::json& j, std::string& error) {
        auto c = StickerCatalogue::fromJson(j, error);
        if (c) app_.stickerDetails = std::move(*c);
        for (const std::string& line : app_.stickerDetails.diagnostics()) app_.print(line);
        // Still true after the move above: moving the content out of an optional doesn't empty the
        // optional itself.
        return c.has_value();
    });
    readJson("stickerDetailsOld.json", [&](const nlohmann::json& j, std::string& error) {
        auto c = StickerCatalogue::fromJson(j, error);
        if (c) app_.stickerDetailsOld = std::move(*c);
        return c.has_value();
    });
    // finishInit and onSceneSkip look up sceneSkip in this catalogue, so if it fails to load the
    // scene asked for may not be found.
    readJson("menuDetails.json", [&](const nlohmann::json& j, std::string& error) {
        auto c = SceneCatalogue::fromJson(j, error);
        if (c) app_.menuDetails = std::move(*c);
        return c.has_value();
    });
    readJson("titleCharacter.json", [&](const nlohmann::json& j, std::string& error) {
        auto c = TitleCharacterData::fromJson(j, error);
        if (c) app_.titleCharacter = std::move(*c);
        return c.has_value();
    });
}

void Shell::loadFonts() {
    const std::string path = app_.asset("fonts.json");
    auto text = app_.platform.storage.read(Directory::resources, path);
    // An unreadable file and a parse failure both end as nullopt and share the one message below.
    auto j = text ? parseJsonText(*text) : std::nullopt;
    if (!j || !j->is_object()) {
        app_.print("Missing or broken font list: " + path);
        return;
    }
    // The keys are the names the fonts are registered under and the values their files; an entry
    // whose value isn't a string is passed over without a message.
    for (const auto& [name, file] : j->items())
        if (file.is_string())
            app_.platform.fonts.add(name,
                                    app_.platform.storage.pathOf(Directory::resources, app_.asset(file.get<std::string>())));
}

void Shell::takeScreenMetrics() {
    const ScreenLayout& l = app_.platform.screen();
    const SafeInsets& inset = app_.platform.facts.safeInsets;
    ScreenMetrics& s = app_.screen;
    s.halfW = kContentWidth / 2;
    s.halfH = kContentHeight / 2;
    s.screenLeftX = l.screenLeftX;
    s.screenTopY = l.screenTopY;
    s.screenEdgeX = l.screenEdgeX;
    s.visibleWidth = l.visibleWidth;
    s.visibleHeight = l.visibleHeight;
    s.safeLeftX = l.screenLeftX + inset.left;
    s.safeTopY = l.screenTopY + inset.top;
    // The right edge less its inset. With screenLeftX -80, visibleWidth 640 and insets of 40 left
    // and 20 right, safeLeftX is -40 and this gives -40 + 580 = 540, which is 20 short of the
    // screen's edge at 560.
    s.safeRightX = s.safeLeftX + (l.visibleWidth - inset.left - inset.right);
}

void Shell::createLayers() {
    Layers& L = app_.layers;
    // The groups join the stage in this order, so moving an entry changes how the layers are
    // stacked.
    Obj* order[] = {&L.mainContainer,      &L.titleAnimationGroup, &L.explosions,       &L.bgStickersGroup,
                    &L.placedStickersGroup, &L.gameTrayGroup,       &L.stickersGroup,    &L.dragGroup,
                    &L.instructionsGroup,   &L.rateUpfrontGroup,    &L.parentsMenuGroup, &L.parentalGateGroup};
    // Runs parallel to `order`: the loop pairs them by index, so a layer must be added to both
    // lists at the same place.
    const char* names[] = {"mainContainer",  "titleAnimationGroup", "explosions",       "bgStickersGroup",
                           "placedStickersGroup", "gameTrayGroup", "stickersGroup",    "dragGroup",
                           "instructionsGroup",   "rateUpfrontGroup", "parentsMenuGroup", "parentalGateGroup"};
    for (size_t i = 0; i < std::size(order); ++i) {
        *order[i] = newGroup();
        (*order[i])->name = names[i];
        app_.platform.stage->insert(*order[i]);
    }
}

// Starts the logo's fade and the music, arranges for finishInit to be called later and returns
// without waiting for it.
void Shell::init() {
    Platform& p = app_.platform;
    const ScreenMetrics& s = app_.screen;
    app_.state.appStart = true;

    // At 900 units wide, a visible width of 1080 gives a scale of 1.2 below, while 800 keeps it at
    // 1, as the picture is not shrunk.
    bg = newImage(app_.asset("Images/UI/titleBG.png"), 900, 384);
    bg->name = "bg";
    bg->x = s.halfW;
    bg->y = s.halfH;
    // Screens wider than the picture (21:9) would show bare edges beside it.
    bg->xScale = bg->yScale = std::max(1.0, s.visibleWidth / bg->width());
    p.stage->insert(bg);
    // The layers from createLayers are already on the stage, so the backdrop has to be sent
    // beneath them.
    bg->toBack();

    logoMain = newImage(app_.asset("Images/UI/companyLogo.png"), 472, 180);
    logoMain->name = "logoMain";
    logoMain->x = s.halfW;
    logoMain->y = s.halfH - 7;
    logoMain->alpha = 0;
    p.stage->insert(logoMain);

    // Takes the old sticker catalogue, so loadCatalogues must have run by now.
    app_.saved.load(app_.stickerDetailsOld);

    app_.sound.loadTitleMusic();
    app_.sound.startTitleMusic();

    p.tweens.to(logoMain, {.alpha = 1}, kLogoFadeMs, Easing::linear);

    // The promotion kit calls finishInit after its synchronisation, never
    // sooner than the logo's fade-in; a build without promotion waits the
    // fade-in alone.
    if (app_.state.promoEnabled) app_.dovirAra->init(app_.version.dovirAraID, [this] { finishInit(); }, kLogoFadeMs);
    else p.timers.after(kLogoFadeMs, [this] { finishInit(); });
}

// Runs one step per call and sets a timer for the next, so the steps come one at a time from the
// event loop. The count lives in app_.state.initStep; a call after the last step does no start-up
// work and sets no timer.
void Shell::finishInit() {
    app_.state.showRateOnStart = 5;
    const int step = ++app_.state.initStep;
    const auto started = std::chrono::steady_clock::now();
    // A first screen that is a scene skips the title: the title's screens
    // are still made, but their pictures wait until they are shown.
    const bool straightIntoScene =
        app_.state.sceneSkip != 0 && app_.menuDetails.atPosition(app_.state.sceneSkip) != nullptr;
    // With sceneSkip naming a known scene, pictures are held back in steps 1 to 6 but not in step
    // 7, which leads on to the scene. An unknown scene holds nothing back, since the title will be
    // shown after all.
    app_.platform.holdBackPictures(straightIntoScene && step < kLastStep);
    runStep(step);
    app_.platform.holdBackPictures(false);
    // Times the work done inside the call, in milliseconds; the gap between steps and the fade
    // that step 7 starts are not counted.
    stepDurations_.emplace_back(
        step, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    if (app_.state.initStep < kLastStep) app_.platform.timers.after(kStepGapMs, [this] { finishInit(); });
}

void Shell::runStep(int step) {
    // Hooks may be left empty, and calling an empty std::function would throw.
    auto run = [](const std::function<void()>& work) {
        if (work) work();
    };
    switch (step) {
        case 1:
            run(updatePromo);
            break;
        case 2:
            app_.platform.audio.reserveChannels(kReservableChannels);
            break;
        case 3:
            app_.sound.loadSounds();
            break;
        case 4:
            app_.title->loadMainImages();
            break;
        case 5:
            run(loadMenu);
            run(initParentalGate);
            break;
        case 6:
            run(bgAnimationStart);
            break;
        case 7:
            app_.screens.show(Screen::title);
            run(countOpening);
            // Saved after countOpening, so a change that hook makes to the saved records is
            // written now.
            app_.saved.save();
            // The title or the scene waits for the logo to fade out. Without promotion that is at
            // least 1100 + 6 * 10 + 1100 = 2260 ms after init, plus the time the steps take.
            app_.platform.tweens.to(logoMain, {.alpha = 0}, kLogoFadeMs, Easing::inExpo, [this] {
                if (app_.state.sceneSkip == 0) app_.title->title();
                else onSceneSkip();
            });
            break;
        default:
            break;
    }
}

void Shell::onSceneSkip() {
    const SceneRecord* scene = app_.menuDetails.atPosition(app_.state.sceneSkip);
    if (!scene) {
        app_.print("There is no scene " + std::to_string(app_.state.sceneSkip) + " to open; showing the title");
        // Cleared so that later readers of sceneSkip see an ordinary start on the title.
        app_.state.sceneSkip = 0;
        app_.title->title();
        return;
    }
    removeLogo();  // as the title does: nothing shows it again
    app_.play->openScene(*scene);
}

void Shell::makeButtonsActive() {
    app_.note("MAKE BUTTONS ACTIVE");
    app_.screens.takeInput();
}

void Shell::logAnalyticEvent(const std::string&, const std::map<std::string, std::string>&) {
    if (!app_.state.analyticsEnabled) return;
}

// May be called again: the pointer is cleared after the first call, so the logo isn't destroyed
// twice.
void Shell::removeLogo() {
    if (logoMain) logoMain->destroy();
    logoMain = nullptr;
}

}  // namespace tb
