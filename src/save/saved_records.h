// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The three records the game remembers between runs, and their files in the
// documents directory: settings and counters ("savedData.txt"), one sticker
// layout per scene ("stickerData.txt") and how often each sticker was pulled
// out ("favoriteData.txt"). A first run takes its settings from
// "parentsDefaults.txt" in the resource directory.
//
// A file that cannot be understood, or is too large to be a saved file, is
// kept aside (see Storage::keepAside), is reported once, and the game goes on
// from the defaults or an empty list. A file that is there but cannot be read
// (or a broken one that cannot be kept aside) is reported and never written
// over: its saves go beside it under a name of their own (Storage::newNameFor),
// and the parent is told where once a run. A file with some entries that
// cannot be read goes on without them, and its original is kept aside the
// same way.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "catalogue/sticker_catalogue.h"
#include "platform/platform.h"
#include "save/favourites.h"
#include "save/layout_slots.h"

namespace tb {

extern const char* const kSettingsFile;
extern const char* const kLayoutsFile;
extern const char* const kFavouritesFile;
extern const char* const kDefaultsFile;

class SavedRecords {
public:
    explicit SavedRecords(Platform& platform);
    SavedRecords(SavedRecords&&) noexcept;
    ~SavedRecords();

    // Fills the three records; `old` translates saved positions of the old
    // numbering into sticker numbers.
    void load(const StickerCatalogue& old);
    // Writes all three files, each replaced whole; a file whose text would
    // come out as it stands is left alone.
    void save();

    // Settings and counters, as the file holds them; keys the game does not
    // know survive.
    nlohmann::json& savedData() { return *savedData_; }
    const nlohmann::json& savedData() const { return *savedData_; }
    LayoutSlots stickerSavedData;
    Favourites favoriteSavedData;

    // Whether the record holds `key` at all.
    bool has(const std::string& key) const;
    // A switch's value when it holds true or false, else `fallback`.
    bool flag(const std::string& key, bool fallback = false) const;
    void setFlag(const std::string& key, bool value);
    // A counter stored as a number or as a text of digits; `fallback` when it
    // is absent or not a whole number in range.
    long long counter(const std::string& key, long long fallback = 0) const;
    void setCounter(const std::string& key, long long value);
    // Raises a counter by `by`, held at the top of the range.
    void addToCounter(const std::string& key, long long by);

private:
    // The file's document: nothing when it is absent, unreadable (then it is
    // protected) or broken (then it is kept aside). `present` tells whether
    // there was a file at all.
    std::optional<nlohmann::json> readDocument(const char* name, bool (*shapeOk)(const nlohmann::json&),
                                               bool* present = nullptr);
    void keepBrokenCopy(const char* name, const std::string& why);
    // `name` cannot be used: its saves go to a name of their own.
    void divert(const char* name, const std::string& why);
    // Where the saves of `name` go: the file itself, or the name it was diverted to.
    std::string fileFor(const std::string& name);
    // Some entries of `name` were left out: its original is kept aside.
    void reportSkipped(const char* name, size_t skipped, size_t merged);
    void loadSettings();
    Platform& platform_;
    std::unique_ptr<nlohmann::json> savedData_;  // an object
    // Files that could not be read, or whose broken original could not be
    // kept aside; never written over.
    struct Diverted {
        std::string why;
        std::string file;  // where its saves go; chosen at its first save
    };
    std::map<std::string, Diverted> diverted_;
    // What each file was last written with or read as.
    std::map<std::string, std::string> lastText_;
    // A failed save is told to the parent in a message box, once a run.
    void tellParentSaveFailed(const std::string& reason);
    bool toldParentSaveFailed_ = false;
    // So is a save kept under another name.
    void tellParentSavedElsewhere();
    bool toldParentSavedElsewhere_ = false;
};

}  // namespace tb
