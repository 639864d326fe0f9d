// SPDX-License-Identifier: GPL-2.0-or-later
#include "save/saved_records.h"

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/json_text.h"

namespace tb {

// Reads settings, layouts and favourites from the documents directory and writes them back, going
// on from defaults or empty lists when a file cannot be used. load has to come before save: it
// fills the records, lastText_, by which save passes over unchanged files, and diverted_, which
// turns saves away from an original that must stay. Faults go to the diagnostics, and the parent
// hears of failed or diverted saves through message boxes. Old sticker numbers are translated
// during load, guarded by two marks kept in the settings.
const char* const kSettingsFile = "savedData.txt";
const char* const kLayoutsFile = "stickerData.txt";
const char* const kFavouritesFile = "favoriteData.txt";
const char* const kDefaultsFile = "parentsDefaults.txt";

namespace {

bool isObject(const nlohmann::json& j) { return j.is_object(); }
// The fromJson readers take anything but an array as an empty list, so an object with content has
// to be refused here; otherwise it would be dropped without its original being kept aside.
bool isList(const nlohmann::json& j) { return j.is_array() || (j.is_object() && j.empty()); }

// Settings for when neither the saved file nor the defaults file can be read.
nlohmann::json builtInDefaults() {
    return {{"appOpenNum", 0},     {"showPopupAt", 0},     {"enableMusic", true},
            {"enableSounds", true}, {"enablePromo", true},  {"enableScale", true},
            {"enableRotate", true}, {"enableGameRotate", true}};
}

const char* const kCounters[] = {"appOpenNum", "showPopupAt"};

}  // namespace

SavedRecords::SavedRecords(Platform& platform)
    : platform_(platform), savedData_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}

// Defined here because the header only forward-declares the JSON type, and the unique_ptr needs
// the full type to destroy it.
SavedRecords::SavedRecords(SavedRecords&&) noexcept = default;
SavedRecords::~SavedRecords() = default;

bool SavedRecords::has(const std::string& key) const { return savedData().contains(key); }

bool SavedRecords::flag(const std::string& key, bool fallback) const {
    // A value of another type, such as 1, gives the fallback and is not converted.
    auto it = savedData().find(key);
    return it != savedData().end() && it->is_boolean() ? it->get<bool>() : fallback;
}

void SavedRecords::setFlag(const std::string& key, bool value) { savedData()[key] = value; }

void SavedRecords::setCounter(const std::string& key, long long value) { savedData()[key] = value; }

long long SavedRecords::counter(const std::string& key, long long fallback) const {
    auto it = savedData().find(key);
    if (it == savedData().end()) return fallback;
    return readWholeNumber(*it).value_or(fallback);
}

// An absent or unreadable counter starts from 0, so adding 1 stores 1 in place of whatever was
// there.
void SavedRecords::addToCounter(const std::string& key, long long by) { setCounter(key, saturatingAdd(counter(key), by)); }

void SavedRecords::keepBrokenCopy(const char* name, const std::string& why) {
    if (auto copy = platform_.storage.keepAside(name)) {
        platform_.diagnostics.print(std::string("Saved file ") + name + " " + why + "; kept as " + *copy);
    } else {
        // With no copy of the original, a save under its own name would destroy it, so the saves
        // are diverted.
        divert(name, why + " and could not be kept aside");
    }
}

void SavedRecords::divert(const char* name, const std::string& why) {
    // The empty file name means not chosen yet; fileFor fills it at the next save.
    diverted_[name] = {why, ""};
    platform_.diagnostics.print(std::string("Saved file ") + name + " " + why +
                                "; it is left as it is and saves go beside it under another name");
}

// A name once chosen stays in diverted_, so later saves replace that same file and do not start
// another.
std::string SavedRecords::fileFor(const std::string& name) {
    // All at once, so the parent hears of every one together.
    for (auto& [diverted, to] : diverted_)
        if (to.file.empty()) to.file = platform_.storage.newNameFor(diverted);
    auto it = diverted_.find(name);
    return it == diverted_.end() ? name : it->second.file;
}

std::optional<nlohmann::json> SavedRecords::readDocument(const char* name, bool (*shapeOk)(const nlohmann::json&),
                                                         bool* present) {
    FileRead file = platform_.storage.readFile(Directory::documents, name);
    // Also true for a file that is there but unusable, which lets loadSettings tell a broken
    // settings file from a first run.
    if (present) *present = file.status != FileRead::Status::absent;
    switch (file.status) {
        case FileRead::Status::absent: return std::nullopt;
        case FileRead::Status::unreadable:
        case FileRead::Status::notAFile:
            // A file that is too large is kept aside like a broken one, so its saves still use its
            // own name unless that fails.
            if (file.tooLarge) {
                keepBrokenCopy(name, "was not read (" + file.reason + ")");
                return std::nullopt;
            }
            divert(name, "could not be read (" + file.reason + ")");
            return std::nullopt;
        case FileRead::Status::ok: break;
    }
    std::string why;
    auto j = parseJsonText(file.text, &why);
    if (j && !shapeOk(*j)) {
        j.reset();
        why = "not of the expected form";
    }
    if (!j) {
        keepBrokenCopy(name, "could not be read (" + why + ")");
        return std::nullopt;
    }
    // Remembered only for a document that was accepted, so the first save after a broken file
    // always writes.
    lastText_[name] = std::move(file.text);
    return j;
}

void SavedRecords::reportSkipped(const char* name, size_t skipped, size_t merged) {
    if (skipped == 0 && merged == 0) return;
    std::string what;
    if (skipped) what = std::to_string(skipped) + " entries that could not be read were left out";
    if (merged) what += std::string(what.empty() ? "" : ", ") + std::to_string(merged) + " repeated entries were merged";
    // The next save writes only the entries that were understood, so the original is kept aside
    // first.
    keepBrokenCopy(name, "had faults: " + what);
}

void SavedRecords::loadSettings() {
    // The saved file, else the shipped defaults, else built-in ones.
    bool hadSettings = false;
    if (auto saved = readDocument(kSettingsFile, isObject, &hadSettings)) {
        savedData() = std::move(*saved);
    } else {
        // Read directly and not through readDocument: a broken defaults file is only reported,
        // neither kept aside nor diverted.
        auto defaults = platform_.storage.read(Directory::resources, kDefaultsFile);
        auto j = defaults ? parseJsonText(*defaults) : std::nullopt;
        if (j && j->is_object()) {
            savedData() = std::move(*j);
        } else {
            platform_.diagnostics.print(std::string("Defaults file ") + kDefaultsFile +
                                        " is missing or broken; using built-in settings");
            savedData() = builtInDefaults();
        }
        // Layouts written beside a settings file that is now broken already use
        // today's numbers; translating them again would scramble them.
        if (hadSettings) {
            savedData()["convertedStickers"] = true;
            savedData()["convertedFavorite"] = true;
        }
    }
    // This only reports. The faulty value stays in the record, and counter() answers with its
    // fallback until the counter is set again.
    for (const char* key : kCounters) {
        auto it = savedData().find(key);
        if (it != savedData().end() && !readWholeNumber(*it))
            platform_.diagnostics.print(std::string("Saved setting \"") + key + "\" is not a whole number in range (" +
                                        it->dump() + "); counting from 0");
    }
}

void SavedRecords::load(const StickerCatalogue& old) {
    // Texts of an earlier load must not make save pass over a file. diverted_ is not cleared, so a
    // file once protected stays so.
    lastText_.clear();
    // Comes first because the marks that decide on translation are in the settings.
    loadSettings();
    auto numberAt = [&](int setID, int position) { return old.numberAtPosition(setID, position); };

    size_t skipped = 0, merged = 0;
    const auto layouts = readDocument(kLayoutsFile, isList);
    stickerSavedData = layouts ? LayoutSlots::fromJson(*layouts, skipped) : LayoutSlots();
    reportSkipped(kLayoutsFile, skipped, 0);
    if (!savedData().contains("convertedStickers")) {
        // Set even when there is no layouts file: what the game saves from now on uses today's
        // numbers, and a later run must not translate it.
        savedData()["convertedStickers"] = true;
        if (layouts) stickerSavedData.translateStickers(numberAt);
    }

    // Reset so that faults in the layouts are not reported for the favourites as well.
    skipped = 0;
    const auto favourites = readDocument(kFavouritesFile, isList);
    favoriteSavedData = favourites ? Favourites::fromJson(*favourites, skipped, merged) : Favourites();
    if (!savedData().contains("convertedFavorite")) {
        savedData()["convertedFavorite"] = true;
        // Translation can make two entries name one sticker, so these merges join those from
        // reading, and the report waits until both are counted.
        if (favourites) merged += favoriteSavedData.translateStickers(numberAt);
    }
    reportSkipped(kFavouritesFile, skipped, merged);
}

// Not over another open message box, whose answer would be lost: the next
// failed save tries again.
void SavedRecords::tellParentSaveFailed(const std::string& reason) {
    if (toldParentSaveFailed_ || platform_.alerts.open()) return;
    toldParentSaveFailed_ = true;
    platform_.alerts.show("Tillowby could not save",
                          "The sticker arrangement could not be kept for next time:\n" + reason + "\n(in " +
                              platform_.storage.documentsDir() + ")",
                          {"OK"}, nullptr);
}

void SavedRecords::tellParentSavedElsewhere() {
    // While another box is open the flag stays unset, so a later diverted write can still tell the
    // parent.
    if (toldParentSavedElsewhere_ || platform_.alerts.open()) return;
    toldParentSavedElsewhere_ = true;
    std::string files;
    for (const auto& [name, diverted] : diverted_)
        if (!diverted.file.empty()) files += "\n" + name + " " + diverted.why + ": kept in " + diverted.file;
    platform_.alerts.show("Tillowby saves under another name",
                          "A saved file could not be used, so it is left as it is and what the game saves is kept "
                          "beside it:" + files + "\n(in " + platform_.storage.documentsDir() + ")",
                          {"OK"}, nullptr);
}

void SavedRecords::save() {
    auto write = [&](const char* name, std::string text) {
        const std::string file = fileFor(name);
        // Skipping takes the same text and an existing file under the target name, so a deleted
        // file is written again and a newly diverted one gets its first copy.
        auto last = lastText_.find(name);
        if (last != lastText_.end() && last->second == text && platform_.storage.exists(Directory::documents, file))
            return;
        // Taken as written until the write says otherwise; in the window it
        // answers a few frames later.
        lastText_[name] = text;
        // The callback uses `this`, so the object has to stay in place until the answer has come.
        // `name` is a constant of this unit and outlives the wait.
        platform_.storage.saveDocument(file, std::move(text), [this, name, file](bool written, int error) {
            if (written) {
                // Told only after a successful write, so the box names a file that holds the save.
                if (file != name) tellParentSavedElsewhere();
                return;
            }
            const std::string reason = error ? std::strerror(error) : "the file could not be written";
            // Without this the next save would find the text unchanged and might not try again.
            lastText_.erase(name);
            platform_.diagnostics.print("Could not write " + file + ": " + reason);
            tellParentSaveFailed(reason);
        });
    };
    // The three writes are independent: a failure of one does not hold back the others.
    write(kSettingsFile, savedData().dump());
    write(kLayoutsFile, stickerSavedData.text());
    write(kFavouritesFile, favoriteSavedData.toJson().dump());
}

}  // namespace tb
