// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The whole game on a platform: the App context and every subsystem, brought
// up in order and started.
#include <nlohmann/json_fwd.hpp>

#include "core/app.h"
#include "core/outside_links.h"
#include "input/desktop_keys.h"
#include "input/key_pointer.h"
#include "input/remote_key_adapter.h"
#include "input/simulator_controller.h"
#include "menus/options_panel.h"
#include "menus/promo_button.h"
#include "menus/rate_prompt.h"
#include "menus/scene_carousel.h"
#include "menus/title_animals.h"
#include "menus/title_backdrop.h"
#include "menus/title_girl.h"
#include "menus/title_screen.h"
#include "parents/parental_gate.h"
#include "parents/rate_reminder.h"
#include "particles/particles.h"
#include "play/play_scene.h"
#include "promo/promotion_kit.h"
#include "promo/settings_record.h"
#include "shell/shell.h"

namespace tb {

class Game {
public:
    Game(Platform& platform, BuildRecord version);
    // Waits for the saves still being written, so their answers find the game.
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Bring-up and init; `sceneSkip` > 0 opens that scene instead of the title.
    void start(int sceneSkip = 0);

    // The shared state under its own names, for the headless driver.
    nlohmann::json stateJson() const;

    App& app() { return app_; }
    Shell& shell() { return shell_; }
    PlayScene& play() { return play_; }
    KeyPointer& keyPointer() { return keyPointer_; }
    TitleScreen& title() { return title_; }
    SceneCarousel& carousel() { return carousel_; }
    TitleAnimals& animals() { return animals_; }
    TitleGirl& girl() { return girl_; }
    TitleBackdrop& backdrop() { return backdrop_; }
    PromotionKit& dovirAra() { return dovirAra_; }
    PromoButton& promoButton() { return promoButton_; }
    ParentalGate& gate() { return gate_; }
    OptionsPanel& optionsPanel() { return parentsMenu_; }
    RatePrompt& ratePrompt() { return ratePrompt_; }
    RateReminder& alertLink() { return alertLink_; }
    SettingsRecord& settingsLua() { return settingsLua_; }
    RemoteKeyAdapter& remoteKeys() { return remoteKeys_; }
    SimulatorController& simulatorController() { return simulatorController_; }
    Particles& particles() { return particles_; }
    OutsideLinks& links() { return links_; }

private:
    void joinGrownUpsSide();
    void bringUpKeys();
    // Each made after what it calls; the carousel, made before the title
    // and the play scene, joins them once they are made.
    App app_;
    Particles particles_;
    SettingsRecord settingsLua_;
    OutsideLinks links_;
    RateReminder alertLink_;
    PromotionKit dovirAra_;
    TitleAnimals animals_;
    TitleGirl girl_;
    TitleBackdrop backdrop_;
    SceneCarousel carousel_;
    TitleScreen title_;
    PlayScene play_;
    PromoButton promoButton_;
    ParentalGate gate_;
    OptionsPanel parentsMenu_;
    RatePrompt ratePrompt_;
    Shell shell_;
    SimulatorController simulatorController_;
    DesktopKeys desktopKeys_;
    KeyPointer keyPointer_;
    RemoteKeyAdapter remoteKeys_;
    ListenerId titleKeys_ = 0;
};

// Reads "version.json" from the resource directory; the defaults stand in
// for a missing or broken file.
BuildRecord loadBuildRecord(const Storage& storage, const Diagnostics& diagnostics);

}  // namespace tb
