#include "shell/game.h"

#include "platform/json_text.h"

namespace tb {

Game::Game(Platform& platform, BuildRecord version)
    : app_(platform, std::move(version)),
      particles_(platform),
      shell_(app_),
      title_(app_),
      play_(app_),
      alertLink_(app_, settingsLua_) {
    app_.shell = &shell_;
    app_.title = &title_;
    app_.play = &play_;
    app_.particles = &particles_;
    shell_.countOpening = [this] {
        settingsLua_.chooseStoreEntry(app_.version.appStore);
        alertLink_.alertLink(true, settingsLua_.alertLinkValues, app_.version.rateURL);
    };
    // Until the carousel exists, a scene left through its back control goes
    // back to the title.
    play_.returnTo = [this] { title_.title(); };
}

void Game::start(int sceneSkip) {
    shell_.bringUp();
    app_.state.sceneSkip = sceneSkip;
    shell_.init();
}

nlohmann::json Game::stateJson() const {
    const SharedState& s = app_.state;
    const ScreenMetrics& m = app_.screen;
    return {
        {"currentState", s.currentState},
        {"buttonsActive", s.buttonsActive},
        {"titleCanPlay", s.titleCanPlay},
        {"showRateInline", s.showRateInline},
        {"appStart", s.appStart},
        {"showRateOnStart", s.showRateOnStart},
        {"promoEnabled", s.promoEnabled},
        {"analyticsEnabled", s.analyticsEnabled},
        {"sceneSkip", s.sceneSkip},
        {"level", s.level},
        {"imageID", s.imageID},
        {"currentLevel", s.currentLevel},
        {"imageDesc", s.imageDesc},
        {"initStep", s.initStep},
        {"textFont", s.textFont},
        {"isFireTV", app_.myData.isFireTV},
        {"halfW", m.halfW},
        {"halfH", m.halfH},
        {"screenLeftX", m.screenLeftX},
        {"screenTopY", m.screenTopY},
        {"screenEdgeX", m.screenEdgeX},
        {"safeLeftX", m.safeLeftX},
        {"safeTopY", m.safeTopY},
        {"safeRightX", m.safeRightX},
        {"selectChannel", app_.sound.selectChannel},
        {"stickerChannelOne", app_.sound.stickerChannelOne},
        {"stickerChannelTwo", app_.sound.stickerChannelTwo},
        {"nextScene", s.nextScene},
        {"appStore", app_.version.appStore},
        {"bundleID", app_.version.bundleID},
    };
}

BuildRecord loadBuildRecord(const Storage& storage, const Diagnostics& diagnostics) {
    auto text = storage.read(Directory::resources, "version.json");
    if (!text) {
        diagnostics.print("Missing build record version.json; using the built-in one");
        return {};
    }
    auto j = parseJsonText(*text);
    if (!j || !j->is_object()) {
        diagnostics.print("Build record version.json is broken; using the built-in one");
        return {};
    }
    return BuildRecord::fromJson(*j);
}

}  // namespace tb
