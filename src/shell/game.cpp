#include "shell/game.h"

#include "platform/json_text.h"

namespace tb {

Game::Game(Platform& platform, BuildRecord version)
    : app_(platform, std::move(version)),
      particles_(platform),
      shell_(app_),
      title_(app_),
      carousel_(app_),
      animals_(app_),
      girl_(app_),
      backdrop_(app_),
      play_(app_),
      alertLink_(app_, settingsLua_),
      dovirAra_(app_),
      simulatorController_(app_),
      remoteKeys_(app_) {
    app_.shell = &shell_;
    app_.title = &title_;
    app_.play = &play_;
    app_.carousel = &carousel_;
    app_.animals = &animals_;
    app_.girl = &girl_;
    app_.backdrop = &backdrop_;
    app_.particles = &particles_;
    app_.dovirAra = &dovirAra_;
    platform.net.setPolicy({app_.version.promoAllowHttp, app_.version.promoCertificates});
    shell_.loadMenu = [this] { title_.loadMenu(); };
    shell_.bgAnimationStart = [this] { backdrop_.bgAnimationStart(); };
    shell_.updatePromo = [this] {
        if (!app_.state.promoEnabled) return;
        app_.promo = choosePromotion(dovirAra_, app_.version.appStore, settingsLua_);
    };
    shell_.countOpening = [this] {
        settingsLua_.chooseStoreEntry(app_.version.appStore);
        alertLink_.alertLink(true, settingsLua_.alertLinkValues, app_.version.rateURL);
    };
    // A scene left through its back control comes back to the carousel.
    play_.returnTo = [this] { carousel_.reopenAfterScene(); };
}

void Game::start(int sceneSkip) {
    shell_.bringUp();
    bringUpKeys();
    app_.state.sceneSkip = sceneSkip;
    shell_.init();
}

// The keyboard mapper in the simulator; the remote keys on a Fire TV and on
// the Linux desktop, where the title and the carousel answer them.
void Game::bringUpKeys() {
    const SystemFacts& facts = app_.platform.facts;
    if (facts.environment == "simulator") simulatorController_.load();
    if (!app_.myData.isFireTV && facts.platformName != "Linux") return;
    remoteKeys_.load();
    app_.remoteKeys = &remoteKeys_;
    app_.eventFunctions.listen(RemoteKeyAdapter::kEventName,
                               [this](const nlohmann::json& key) { title_.buttonTouched(MenuInput::remoteKey(key)); });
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
        {"prevState", s.prevState},
        {"itemIndex", s.itemIndex},
        {"appStore", app_.version.appStore},
        {"bundleID", app_.version.bundleID},
        {"promoTrackingID", app_.promo.promoTrackingID},
        {"promoLink", app_.promo.promoLink},
        {"promoLinks", app_.promo.promoLinks},
        {"rateThisAppURL", dovirAra_.rateThisAppURL()},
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
