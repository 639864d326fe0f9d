// SPDX-License-Identifier: GPL-2.0-or-later
// One saved file (named by TILLOWBY_SAVED_FILE at build time) through load
// and save, the other two absent. After the save every file parses; a file
// that could not be taken whole is kept aside byte for byte; what the game
// wrote loads and saves again unchanged with nothing kept aside; and no key
// of the settings file is lost.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "catalogue/sticker_catalogue.h"
#include "fuzz_rig.h"
#include "platform/json_text.h"
#include "save/saved_records.h"

namespace tb::fuzz {
namespace {

const std::string kFile = TILLOWBY_SAVED_FILE;

const StickerCatalogue& oldCatalogue() {
    static const StickerCatalogue catalogue = [] {
        ScratchDir none("unused");
        Storage storage(none.path(), resourcesDir());
        auto text = storage.read(Directory::resources, "tillowby/stickerDetailsOld.json");
        auto json = text ? parseJsonText(*text) : std::nullopt;
        std::string error;
        auto c = json ? StickerCatalogue::fromJson(*json, error) : std::nullopt;
        return c ? *c : StickerCatalogue();
    }();
    return catalogue;
}

// The copies kept aside in the documents folder.
std::vector<std::string> keptAside(const ScratchDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.find(".broken") != std::string::npos) names.push_back(name);
    }
    return names;
}

// Loads and saves once; returns the text of kFile after the save.
std::string loadAndSave(const ScratchDir& dir, QuietPlatform& rig) {
    SavedRecords records(rig.platform);
    records.load(oldCatalogue());
    records.save();
    for (const char* name : {kSettingsFile, kLayoutsFile, kFavouritesFile})
        check(parseJsonText(dir.read(name)).has_value(), std::string(name) + " does not parse after a save");
    return dir.read(kFile);
}

}  // namespace
}  // namespace tb::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tb;
    using namespace tb::fuzz;
    static ScratchDir dir("saved");
    static QuietPlatform rig(dir.path(), resourcesDir());
    const std::string input(textOf(data, size));

    dir.clear();
    dir.write(kFile, input);
    const std::string written = loadAndSave(dir, rig);

    const auto copies = keptAside(dir);
    const auto parsed = parseJsonText(input);
    if (!parsed) check(!copies.empty(), kFile + " could not be parsed but was not kept aside");
    for (const auto& copy : copies) check(dir.read(copy) == input, copy + " differs from the file it keeps");

    if (kFile == kSettingsFile && parsed && parsed->is_object()) {
        const auto out = parseJsonText(written);
        for (const auto& [key, value] : parsed->items())
            check(out->contains(key) && (*out)[key] == value, "settings key \"" + key + "\" did not survive");
    }

    // What the game wrote is its own form: it must come back unchanged.
    // The other files stay as the first save left them.
    for (const auto& copy : copies) std::filesystem::remove(std::filesystem::path(dir.path()) / copy);
    const std::string again = loadAndSave(dir, rig);
    check(again == written, kFile + " changed on a second load and save");
    check(keptAside(dir).empty(), kFile + " as the game wrote it was kept aside");
    return 0;
}
