// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one App context: the shared run-time state, the display layers, the
// build record, the catalogues, the saved records and the services. Every
// subsystem receives it and reaches the platform only through it.
#include <memory>
#include <string>

#include "catalogue/scene_catalogue.h"
#include "catalogue/sticker_catalogue.h"
#include "core/app_events.h"
#include "catalogue/title_character_data.h"
#include "platform/platform.h"
#include "promo/promo_choice.h"
#include "save/saved_records.h"
#include "core/build_record.h"
#include "core/screen_flow.h"
#include "core/shared_state.h"
#include "core/sound_service.h"

namespace tb {

class Shell;
class TitleScreen;
class PlayScene;
class TitleBackdrop;
class TitleAnimals;
class TitleGirl;
class SceneCarousel;
class Particles;
class PromotionKit;
class OutsideLinks;
class ParentalGate;
class RemoteKeyAdapter;

struct App {
    App(Platform& platform, BuildRecord version);

    Platform& platform;
    BuildRecord version;
    MyData myData;
    SharedState state;
    ScreenFlow screens;
    ScreenMetrics screen;
    Layers layers;

    StickerCatalogue stickerDetails;
    StickerCatalogue stickerDetailsOld;
    SceneCatalogue menuDetails;
    TitleCharacterData titleCharacter;
    SavedRecords saved;
    SoundService sound;

    // Subsystems, owned by Game.
    Shell* shell = nullptr;
    TitleScreen* title = nullptr;
    PlayScene* play = nullptr;
    TitleBackdrop* backdrop = nullptr;
    TitleAnimals* animals = nullptr;
    TitleGirl* girl = nullptr;
    SceneCarousel* carousel = nullptr;
    Particles* particles = nullptr;
    PromotionKit* dovirAra = nullptr;
    // Every outside address opens through this, after the parental gate.
    OutsideLinks* links = nullptr;
    ParentalGate* gate = nullptr;
    RemoteKeyAdapter* remoteKeys = nullptr;  // set only where the remote-key adapter is loaded

    // The app-wide `listen`, `ignore` and `post`; empty until installed.
    AppEventFunctions eventFunctions;

    // The promotion chosen at start-up, for the title's promotion button and
    // the carousel's promotion card.
    PromoChoice promo;

    // Pack path of a content file: the root folder, then the path.
    std::string asset(const std::string& path) const;
    void print(const std::string& line) const { platform.diagnostics.print(line); }
    void note(const std::string& line) const { platform.diagnostics.note(line); }
};

}  // namespace tb
