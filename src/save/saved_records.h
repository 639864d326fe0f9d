#pragma once
// The three records the game remembers between runs, and their files in the
// documents directory: settings and counters ("savedData.txt"), one sticker
// layout per scene ("stickerData.txt") and how often each sticker was pulled
// out ("favoriteData.txt"). A first run takes its settings from
// "parentsDefaults.txt" in the resource directory.
//
// A file that cannot be understood is kept beside itself as NAME.broken, is
// reported once, and the game goes on from the defaults or an empty list.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogue/sticker_catalogue.h"
#include "platform/platform.h"

namespace tb {

extern const char* const kSettingsFile;
extern const char* const kLayoutsFile;
extern const char* const kFavouritesFile;
extern const char* const kDefaultsFile;

class SavedRecords {
public:
    explicit SavedRecords(Platform& platform) : platform_(platform) {}

    // Fills the three records; `old` translates saved positions of the old
    // numbering into sticker numbers.
    void load(const StickerCatalogue& old);
    // Writes all three files, each replaced whole.
    void save();

    nlohmann::json savedData = nlohmann::json::object();
    nlohmann::json stickerSavedData = nlohmann::json::array();
    nlohmann::json favoriteSavedData = nlohmann::json::array();

    // Whoever rewrites a layout slot in place reports it here (from 0), so
    // the next save encodes it again.
    void layoutSlotChanged(size_t index) {
        if (index < slotTexts_.size()) slotTexts_[index].clear();
    }

    // A switch is on only when it holds true.
    bool flag(const std::string& key) const;
    void setFlag(const std::string& key, bool value) { savedData[key] = value; }
    // A counter stored as a number or as a text of digits; `fallback` otherwise.
    long long counter(const std::string& key, long long fallback = 0) const;
    void setCounter(const std::string& key, long long value) { savedData[key] = value; }

private:
    std::optional<nlohmann::json> readDocument(const char* name, bool (*shapeOk)(const nlohmann::json&));
    void keepBrokenCopy(const char* name, const std::string& content);
    void migrate(nlohmann::json& entries, const StickerCatalogue& old, bool entriesAreSlots);
    Platform& platform_;
    // Files whose broken original could not be kept aside; never written over.
    std::set<std::string> protected_;
    // What each file was last written with: a file that would come out the
    // same is left as it is, which spares a flush to disk.
    std::map<std::string, std::string> lastWritten_;
    // The layouts file as text, built from each slot's last text unless the
    // slot was reported changed: a save after a move re-encodes one scene.
    std::string layoutsText();
    std::vector<std::string> slotTexts_;  // "" : to be encoded
    // A failed save is told to the parent in a message box, once a run.
    void tellParentSaveFailed(const std::string& reason);
    bool toldParentSaveFailed_ = false;
};

// Reads a whole number from a JSON number or a text of digits.
std::optional<long long> readCounter(const nlohmann::json& value);

}  // namespace tb
