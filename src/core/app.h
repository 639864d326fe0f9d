// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one App context: the services every subsystem receives (the platform,
// the sound, the saved records, the catalogues, the screen flow), the shared
// run-time state, the screen metrics and the display layers. Subsystems
// reach the platform only through it, and each other only through the verbs
// of core/verbs.h that the shell hands them.
#include <map>
#include <string>

#include "catalogue/scene_catalogue.h"
#include "catalogue/sticker_catalogue.h"
#include "catalogue/title_character_data.h"
#include "core/app_events.h"
#include "core/build_record.h"
#include "core/screen_flow.h"
#include "core/shared_state.h"
#include "core/sound_service.h"
#include "platform/platform.h"
#include "save/saved_records.h"

namespace tb {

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

    // The app-wide `listen`, `ignore` and `post`; empty until installed.
    AppEventFunctions eventFunctions;

    // Pack path of a content file: the root folder, then the path.
    std::string asset(const std::string& path) const;
    void print(const std::string& line) const { platform.diagnostics.print(line); }
    void note(const std::string& line) const { platform.diagnostics.note(line); }

    // Gives the input to the current screen.
    void makeButtonsActive();
    // Analytics is switched off in this build: nothing is reported.
    void logAnalyticEvent(const std::string& name, const std::map<std::string, std::string>& parameters = {}) const;
    // A Fire TV device or the "Ouya" store: no options, promotion or back button.
    bool isTVDevice() const;
};

}  // namespace tb
