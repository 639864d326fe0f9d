// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/game.h"

#include <nlohmann/json.hpp>

#include "platform/json_text.h"
#include "shell/bring_up.h"

namespace tb {

// Builds the subsystems around one App, joins them, starts them and sends keys to them. Members
// are constructed in the order game.h declares them, so a constructor may be handed only
// references to what it needs at once; calls in the other direction go through hooks filled in
// here. Those hooks capture `this`, which is why a Game must stay at one address. Construction
// only wires: the shared state, layers and key listeners come with start(), so hooks that depend
// on state test it when called. loadBuildRecord supplies a record for the constructor, and
// stateJson reports the result of it all.
Game::Game(Platform& platform, BuildRecord version)
    : app_(platform, std::move(version)),
      particles_(platform),
      links_(app_),
      alertLink_(app_, settingsLua_, links_),
      dovirAra_(app_),
      animals_(app_),
      girl_(app_),
      backdrop_(app_, animals_),
      carousel_(app_, animals_, backdrop_),
      title_(app_, carousel_, girl_),
      play_(app_, particles_, {carousel_, girl_, backdrop_}),
      promoButton_(app_, links_, alertLink_, dovirAra_, title_, carousel_),
      gate_(app_, links_, title_, carousel_),
      parentsMenu_(app_, links_, settingsLua_.privacyPolicy, dovirAra_, title_, girl_, play_),
      ratePrompt_(app_, links_, dovirAra_, title_),
      shell_(app_, title_, backdrop_, play_, dovirAra_),
      simulatorController_(app_),
      desktopKeys_(app_, play_, gate_),
      keyPointer_(app_, play_),
      remoteKeys_(app_) {
    // The carousel was constructed before these two, so it could not take them in its constructor;
    // it gets them here, before start() runs anything.
    carousel_.join(title_, play_);
    // The record's two network fields are read here, once. Options that change them must therefore
    // be applied to the record before it is given to Game.
    platform.net.setPolicy({app_.version.promoAllowHttp, app_.version.promoCertificates});
    shell_.updatePromo = [this] {
        // Tested on each call and not while wiring, because bringUp sets promoEnabled only after
        // the constructor has finished.
        if (!app_.state.promoEnabled) return;
        promoButton_.updatePromo(choosePromotion(dovirAra_, app_.version.appStore, settingsLua_));
    };
    MenuSeams& seams = title_.seams;
    seams.removeLogo = [this] { shell_.removeLogo(); };
    seams.slideInPromo = [this] { promoButton_.slideInPromo(); };
    seams.slideOutPromo = [this] { promoButton_.slideOutPromo(); };
    seams.controls["promo"] = [this](const MenuInput& e) { promoButton_.touched(e); };
    // Gate targets are looked up by the kind of destination: the promotion button and the
    // promotion card each have their own entry, so each opens its own link.
    seams.gateTargets[GateTarget::promo] = [this] { promoButton_.openPromo(); };
    seams.gateTargets[GateTarget::selectableChar] = [this] { promoButton_.openCardLink(); };
    carousel_.cards.promotionReady = [this] { return promoButton_.cardReady(); };
    carousel_.cards.firstPromotionName = [this] { return promoButton_.firstPromotionName(); };
    shell_.countOpening = [this] {
        // The store's entry is chosen first, so that alertLinkValues is read only after
        // settingsLua_ has been told which store the build is for.
        settingsLua_.chooseStoreEntry(app_.version.appStore);
        alertLink_.alertLink(true, settingsLua_.alertLinkValues, app_.version.rateURL);
    };
    // A scene left through its back control comes back to the carousel.
    play_.returnTo = [this] { carousel_.reopenAfterScene(); };
    joinGrownUpsSide();
}

// The parental gate, the options panel, the rate prompt and the review card
// join the title and the carousel through their seams.
void Game::joinGrownUpsSide() {
    shell_.initParentalGate = [this] { gate_.initParentalGate(); };
    MenuSeams& seams = title_.seams;
    seams.openParentalGate = [this] { gate_.openParentalGate(); };
    // Taken from the seam filled on the line before; set any earlier, the reminder would receive
    // an empty hook.
    alertLink_.openParentalGate = seams.openParentalGate;
    seams.loadParentsMenu = [this] { parentsMenu_.loadParentsMenu(); };
    seams.closeParentsMenu = [this] { parentsMenu_.closeParentsMenu(); };
    // More than a question: when the prompt is due it is also built here, so that it exists by the
    // time openRateUpfront is called. When it is not due, nothing is made.
    seams.rateUpfrontDue = [this] {
        if (!ratePrompt_.rateUpfrontDue()) return false;
        ratePrompt_.initRateUpfront();
        return true;
    };
    seams.openRateUpfront = [this] { ratePrompt_.openRateUpfront(); };
    // The screen is tested at the touch, so a touch that arrives while another screen is current
    // does nothing.
    seams.controls["privacyPolicy"] = [this](const MenuInput&) {
        if (app_.screens.is(Screen::parentsMenu)) parentsMenu_.privacyPolicyTouched();
    };
    // The prompt's window and the panel's rate button share the name "rateApp".
    seams.controls["rateApp"] = [this](const MenuInput& e) {
        if (app_.screens.is(Screen::RateMenu)) ratePrompt_.promptTouched(e, true);
        else if (app_.screens.is(Screen::parentsMenu)) parentsMenu_.rateAppTouched();
    };
    // Shares promptTouched with the prompt's window; the flag is true for the window and false for
    // the exit control.
    seams.controls["rateExit"] = [this](const MenuInput& e) { ratePrompt_.promptTouched(e, false); };
    seams.gateTargets[GateTarget::parentsMenu] = [this] { parentsMenu_.openParentsMenu(); };
    seams.gateTargets[GateTarget::rateApp] = [this] { ratePrompt_.rateFromPrompt(); };
    seams.gateTargets[GateTarget::rateChar] = [this] { ratePrompt_.rateFromCard(); };
    seams.gateTargets[GateTarget::rateReminder] = [this] { alertLink_.openChosenLink(); };
    carousel_.cards.reviewCardWanted = [this] { return ratePrompt_.reviewCardWanted(); };
    carousel_.cards.buildReviewCard = [this](CarouselItem& card) { ratePrompt_.buildReviewCard(card); };
}

Game::~Game() {
    // Zero means bringUpKeys added no listener. The listener captures `this`, so it has to leave
    // the platform, which outlives the game, before the members go.
    if (titleKeys_) app_.platform.events.removeKeyListener(titleKeys_);
    app_.platform.storage.finishWrites();
}

// The order matters: bringUp replaces the shared state and works out isFireTV, so the keys, which
// depend on isFireTV, and sceneSkip, which the reset would wipe, both come after it. The shell
// starts last, when all of these are in place.
void Game::start(int sceneSkip) {
    bringUp(app_);
    bringUpKeys();
    app_.state.sceneSkip = sceneSkip;
    shell_.init();
}

// The keyboard mapper in the simulator; the remote keys on a Fire TV and on
// the Linux desktop, where the title and the carousel answer them; the
// desktop keyboard's own keys there, and the pointer that plays a scene with
// the arrows and Space or Enter. Key listeners run in the order added.
void Game::bringUpKeys() {
    const SystemFacts& facts = app_.platform.facts;
    const bool desktop = facts.platformName == "Linux";
    if (facts.environment == "simulator") simulatorController_.load();
    if (desktop) desktopKeys_.load();
    if (desktop) keyPointer_.load(KeyTable::choose(facts.platformName, app_.myData.isFireTV));
    // Raw keys reach the title's key rule where no adapter makes remote keys
    // of them (the Ouya's controller), and on the desktop those the adapter
    // leaves alone (the simulator's "b" is buttonB, the back key).
    const bool ouya = app_.version.appStore == "Ouya" && !app_.myData.isFireTV;
    if (ouya || desktop)
        titleKeys_ = app_.platform.events.addKeyListener([this](KeyEvent& key) {
            // Asked at each key, since the adapter is loaded further down, after this listener is
            // added. A key the adapter has a name for is left to it and reaches the title through
            // the event below; without this test the title would answer it twice.
            if (remoteKeys_.loaded() && !remoteKeys_.table().nameFor(key.nativeKeyCode, key.device).empty())
                return false;
            return title_.buttonTouched(MenuInput::key(key));
        });
    // An Ouya that is not a Fire TV leaves here with the raw listener alone. A Fire TV goes on
    // without that listener, and the desktop ends up with both.
    if (!app_.myData.isFireTV && !desktop) return;
    remoteKeys_.load();
    carousel_.takeRemoteKeys();
    app_.eventFunctions.listen(RemoteKeyAdapter::kEventName,
                               [this](const nlohmann::json& key) { title_.buttonTouched(MenuInput::remoteKey(key)); });
}

// Enumerated values go out by name. With no earlier screen, prevState is an empty string, so the
// key is present in every answer.
nlohmann::json Game::stateJson() const {
    const SharedState& s = app_.state;
    const ScreenMetrics& m = app_.screen;
    return {
        {"currentState", screenName(app_.screens.current())},
        {"buttonsActive", app_.screens.inputActive()},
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
        {"nextScene", gateTargetName(s.nextScene)},
        {"prevState", app_.screens.previous() ? screenName(*app_.screens.previous()) : ""},
        {"itemIndex", s.itemIndex},
        {"appStore", app_.version.appStore},
        {"bundleID", app_.version.bundleID},
        {"promoTrackingID", promoButton_.choice().promoTrackingID},
        {"promoLink", promoButton_.choice().promoLink},
        {"promoLinks", promoButton_.choice().promoLinks},
        {"rateThisAppURL", dovirAra_.rateThisAppURL()},
    };
}

// Missing and broken files print different messages but both give the built-in defaults, so the
// caller always gets a usable record. A file that is valid JSON but not an object counts as
// broken.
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
