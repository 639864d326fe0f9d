#include "save/saved_records.h"

#include <cerrno>
#include <charconv>
#include <cstring>

namespace tb {

const char* const kSettingsFile = "savedData.txt";
const char* const kLayoutsFile = "stickerData.txt";
const char* const kFavouritesFile = "favoriteData.txt";
const char* const kDefaultsFile = "parentsDefaults.txt";

namespace {

bool isObject(const nlohmann::json& j) { return j.is_object(); }
bool isList(const nlohmann::json& j) { return j.is_array() || (j.is_object() && j.empty()); }

// Settings for when neither the saved file nor the defaults file can be read.
nlohmann::json builtInDefaults() {
    return {{"appOpenNum", 0},     {"showPopupAt", 0},     {"enableMusic", true},
            {"enableSounds", true}, {"enablePromo", true},  {"enableScale", true},
            {"enableRotate", true}, {"enableGameRotate", true}};
}

// An empty object is how some writers spell an empty list.
nlohmann::json asList(nlohmann::json j) { return j.is_array() ? j : nlohmann::json::array(); }

}  // namespace

std::optional<long long> readCounter(const nlohmann::json& value) {
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number()) return static_cast<long long>(value.get<double>());
    if (value.is_string()) {
        const std::string s = value.get<std::string>();
        long long n = 0;
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        if (ec == std::errc() && ptr == s.data() + s.size() && !s.empty()) return n;
    }
    return std::nullopt;
}

bool SavedRecords::flag(const std::string& key) const {
    auto it = savedData.find(key);
    return it != savedData.end() && it->is_boolean() && it->get<bool>();
}

long long SavedRecords::counter(const std::string& key, long long fallback) const {
    auto it = savedData.find(key);
    if (it == savedData.end()) return fallback;
    return readCounter(*it).value_or(fallback);
}

void SavedRecords::keepBrokenCopy(const char* name, const std::string& content) {
    const std::string copy = std::string(name) + ".broken";
    if (platform_.storage.writeDocument(copy, content)) {
        platform_.diagnostics.print(std::string("Saved file ") + name + " could not be read; kept as " + copy);
    } else {
        protected_.insert(name);
        platform_.diagnostics.print(std::string("Saved file ") + name +
                                    " could not be read and no copy could be kept; it will not be written");
    }
}

std::optional<nlohmann::json> SavedRecords::readDocument(const char* name, bool (*shapeOk)(const nlohmann::json&)) {
    auto content = platform_.storage.read(Directory::documents, name);
    if (!content) return std::nullopt;
    nlohmann::json j = nlohmann::json::parse(*content, nullptr, false);
    if (j.is_discarded() || !shapeOk(j)) {
        keepBrokenCopy(name, *content);
        return std::nullopt;
    }
    return j;
}

void SavedRecords::migrate(nlohmann::json& entries, const StickerCatalogue& old, bool entriesAreSlots) {
    auto translate = [&](nlohmann::json& entry) {
        if (!entry.is_object() || !entry.contains("setID") || !entry.contains("stickerID")) return;
        auto setID = readCounter(entry["setID"]);
        auto position = readCounter(entry["stickerID"]);
        if (!setID || !position) return;
        // A position the old catalogue lacks stays as it is.
        if (auto number = old.numberAtPosition(static_cast<int>(*setID), static_cast<int>(*position)))
            entry["stickerID"] = *number;
    };
    for (auto& item : entries) {
        if (entriesAreSlots) {
            if (item.is_array())
                for (auto& entry : item) translate(entry);
        } else {
            translate(item);
        }
    }
}

void SavedRecords::load(const StickerCatalogue& old) {
    slotTexts_.clear();
    // Settings: the saved file, else the shipped defaults, else built-in ones.
    const bool hadSettings = platform_.storage.exists(Directory::documents, kSettingsFile);
    if (auto saved = readDocument(kSettingsFile, isObject)) {
        savedData = *saved;
    } else {
        auto defaults = platform_.storage.read(Directory::resources, kDefaultsFile);
        nlohmann::json j = defaults ? nlohmann::json::parse(*defaults, nullptr, false) : nlohmann::json();
        if (j.is_object()) {
            savedData = j;
        } else {
            platform_.diagnostics.print(std::string("Defaults file ") + kDefaultsFile +
                                        " is missing or broken; using built-in settings");
            savedData = builtInDefaults();
        }
        // Layouts written beside a settings file that is now broken already use
        // today's numbers; translating them again would scramble them.
        if (hadSettings) {
            savedData["convertedStickers"] = true;
            savedData["convertedFavorite"] = true;
        }
    }

    const bool hadLayouts = platform_.storage.exists(Directory::documents, kLayoutsFile);
    auto layouts = readDocument(kLayoutsFile, isList);
    stickerSavedData = layouts ? asList(*layouts) : nlohmann::json::array();
    if (!savedData.contains("convertedStickers")) {
        savedData["convertedStickers"] = true;
        if (hadLayouts && layouts) migrate(stickerSavedData, old, true);
    }

    const bool hadFavourites = platform_.storage.exists(Directory::documents, kFavouritesFile);
    auto favourites = readDocument(kFavouritesFile, isList);
    favoriteSavedData = favourites ? asList(*favourites) : nlohmann::json::array();
    if (!savedData.contains("convertedFavorite")) {
        savedData["convertedFavorite"] = true;
        if (hadFavourites && favourites) migrate(favoriteSavedData, old, false);
    }
}

std::string SavedRecords::layoutsText() {
    if (!stickerSavedData.is_array()) return stickerSavedData.dump();
    const size_t n = stickerSavedData.size();
    slotTexts_.resize(n);
    std::string text = "[";
    for (size_t i = 0; i < n; ++i) {
        if (slotTexts_[i].empty()) slotTexts_[i] = stickerSavedData[i].dump();
        if (i) text += ',';
        text += slotTexts_[i];
    }
    return text + "]";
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

void SavedRecords::save() {
    const std::pair<const char*, const nlohmann::json*> files[] = {
        {kSettingsFile, &savedData}, {kLayoutsFile, &stickerSavedData}, {kFavouritesFile, &favoriteSavedData}};
    for (const auto& [name, record] : files) {
        if (protected_.count(name)) continue;
        std::string text = record == &stickerSavedData ? layoutsText() : record->dump();
        auto last = lastWritten_.find(name);
        if (last != lastWritten_.end() && last->second == text && platform_.storage.exists(Directory::documents, name))
            continue;
        errno = 0;
        if (platform_.storage.writeDocument(name, text)) {
            lastWritten_[name] = std::move(text);
        } else {
            const std::string reason = errno ? std::strerror(errno) : "the file could not be written";
            lastWritten_.erase(name);
            platform_.diagnostics.print(std::string("Could not write ") + name + ": " + reason);
            tellParentSaveFailed(reason);
        }
    }
}

}  // namespace tb
