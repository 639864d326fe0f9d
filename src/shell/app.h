#pragma once
// The one App context: the shared run-time state, the display layers, the
// build record, the catalogues, the saved records and the services. Every
// subsystem receives it and reaches the platform only through it.
#include <memory>
#include <string>

#include "catalogue/scene_catalogue.h"
#include "catalogue/sticker_catalogue.h"
#include "platform/platform.h"
#include "save/saved_records.h"
#include "shell/build_record.h"
#include "shell/shared_state.h"
#include "shell/sound_service.h"

namespace tb {

class Shell;
class TitleScreen;
class PlayScene;
class Particles;

struct App {
    App(Platform& platform, BuildRecord version);

    Platform& platform;
    BuildRecord version;
    MyData myData;
    SharedState state;
    ScreenMetrics screen;
    Layers layers;

    StickerCatalogue stickerDetails;
    StickerCatalogue stickerDetailsOld;
    SceneCatalogue menuDetails;
    SavedRecords saved;
    SoundService sound;

    // Subsystems, owned by Game.
    Shell* shell = nullptr;
    TitleScreen* title = nullptr;
    PlayScene* play = nullptr;
    Particles* particles = nullptr;

    // Pack path of a content file: the root folder, then the path.
    std::string asset(const std::string& path) const;
    void print(const std::string& line) const { platform.diagnostics.print(line); }
};

}  // namespace tb
