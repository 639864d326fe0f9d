// SPDX-License-Identifier: GPL-2.0-or-later
#include "promo/promotion_kit.h"

#include <algorithm>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/app.h"
#include "platform/document_files.h"
#include "platform/json_text.h"
#include "promo/weighted_choice.h"

namespace tb {

namespace {

// Fetches the store's settings, then the files they list one after another, and puts the new
// settings in force once the files for this display are there. Control runs from init through the
// two network listeners and synchFiles to dovirAracompleteFileSynch, which also ends failed and
// timed-out runs by falling back to the saved or shipped settings. synchPending_ guards that path:
// once it is false, late answers and timers change nothing. Settings on trial sit in incoming_, so
// `settings` changes when the synch ends.
constexpr double kSynchTimeoutMs = 10000;
constexpr double kNextFileDelayMs = 1;

std::string numberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The file names `store`'s entry of a whole settings document lists, as
// they stand (a document the kit would refuse today still names its files).
std::set<std::string> listedFileNames(const nlohmann::json& allSettings, const std::string& store) {
    std::set<std::string> names;
    if (!allSettings.is_object()) return names;
    auto entry = allSettings.find(store);
    if (entry == allSettings.end() || !entry->is_object()) return names;
    auto files = entry->find("files");
    if (files == entry->end() || !files->is_array()) return names;
    for (const auto& f : *files)
        if (f.is_object() && f.contains("fileName") && f["fileName"].is_string())
            names.insert(f["fileName"].get<std::string>());
    return names;
}

}  // namespace

PromotionKit::PromotionKit(App& app) : app_(app), allSettings_(std::make_unique<nlohmann::json>()) {}

PromotionKit::~PromotionKit() = default;

void PromotionKit::log(const std::string& line) const {
    if (verboseLog_) app_.note(line);
}

// Drops the slashes at the server's end, because the paths passed in begin with one.
std::string PromotionKit::serverPath(const std::string& path) const {
    std::string server = app_.version.promoServer;
    while (!server.empty() && server.back() == '/') server.pop_back();
    return server + path;
}

void PromotionKit::init(const std::string& key, std::function<void()> callback, double minTime) {
    // A second call does nothing at all, and its callback is dropped.
    if (initStarted_) return;
    initStarted_ = true;
    if (app_.platform.facts.environment == "simulator") verboseLog_ = true;
    log("promkit:init key=" + key);

    initializeCallback_ = std::move(callback);
    minTime_ = minTime;
    startTime_ = app_.platform.now();

    // One timer of 10 seconds covers the whole synch, settings and files together. It is set
    // before the key is looked at, so the finish cancels it on the short paths too.
    timeout_ = app_.platform.timers.after(kSynchTimeoutMs, [this] { onSynchTimeout(); });
    if (key.empty()) {
        app_.platform.alerts.show("WARNING", "No Key Set for DovirAra!", {"OK"}, nullptr);
        dovirAracompleteFileSynch(false);
    } else if (key == "none") {
        dovirAracompleteFileSynch(false);
    } else {
        kitKey_ = key;
        removeDocument(app_.platform.storage, kPromoDownloadFile);  // left by a run that stopped mid-download
        updateDovirAraSettings();
    }
}

void PromotionKit::updateDovirAraSettings() {
    const std::string url = serverPath("/pk/settings/" + escapeUrlSegment(kitKey_) + ".js");
    log("updateDovirAraSettings: " + url);
    settingsRequest_ = app_.platform.net.request(url, [this](const NetResponse& event) {
        // Cleared before the listener runs, since finishing the synch cancels whatever request is
        // still held.
        settingsRequest_.reset();
        networkSettingsListener(event);
    });
}

void PromotionKit::networkSettingsListener(const NetResponse& event) {
    if (!synchPending_) return;
    if (event.isError) {
        log("networkSettingsListener: Network error!");
        if (!event.reason.empty()) log("networkSettingsListener: " + event.reason);
        return dovirAracompleteFileSynch(false);
    }
    if (event.phase != "ended") return;
    log("networkSettingsListener: settings downloaded");
    fileIndex_ = 1;
    // An error page is not settings, whatever it holds.
    if (event.status != 200) {
        log("networkSettingsListener: settings status " + std::to_string(event.status) + " - settings not used");
        return dovirAracompleteFileSynch(false);
    }
    std::string why;
    auto parsed = parseJsonText(event.body, &why);
    if (!parsed) {
        log("networkSettingsListener: settings parse failed");
        return dovirAracompleteFileSynch(false);
    }
    *allSettings_ = std::move(*parsed);
    // Held apart from `settings` until the files are in, so a synch that fails halfway does not
    // put promotions in force without their pictures.
    incoming_ = readStoreEntry(*allSettings_, app_.version.appStore, why);
    if (!incoming_) {
        log("networkSettingsListener: settings not usable (" + why + ")");
        return dovirAracompleteFileSynch(false);
    }
    std::vector<std::string> names;
    for (const PromoFile& file : incoming_->files) names.push_back(file.fileName);
    // Checked before the first download, so a single bad name refuses the whole list with nothing
    // fetched yet.
    if (const std::string refusal = refusalOfFileNames(names); !refusal.empty()) {
        app_.print("promkit: the served settings are refused: " + refusal);
        return dovirAracompleteFileSynch(false);
    }
    log("networkSettingsListener: settings parsed - starting synch");
    synchFiles();
}

bool PromotionKit::fileExists(const std::string& name) const {
    const bool found = app_.platform.storage.exists(Directory::documents, name);
    log((found ? "File found: " : "File does not exist: ") + name);
    return found;
}

void PromotionKit::synchFiles() {
    // Files that are there or not for this display are passed over at once;
    // the loop stops at the first one to fetch.
    while (synchPending_ && incoming_) {
        const std::string suffix = app_.platform.screen().imageSuffix;
        const auto& files = incoming_->files;
        log("synchFiles candidate ratethis:" + incoming_->rateThisAppURL());
        log("synchFiles: " + std::to_string(fileIndex_));
        log("synchFiles: numFiles " + std::to_string(files.size()));
        if (fileIndex_ > files.size()) {
            log("synchFiles: all done!");
            return dovirAracompleteFileSynch(true);
        }
        const PromoFile& file = files[fileIndex_ - 1];
        log("synchFiles: checking " + std::to_string(fileIndex_) + " " + file.fileName);
        if (fileExists(file.fileName)) {
            log("synchFiles: " + file.fileName + " already downloaded");
            // Files already there count towards the 32 MiB too; one whose size cannot be read
            // counts as 0. Too much in total fails the synch.
            if (!keepsWithinBytes(documentSize(app_.platform.storage, file.fileName).value_or(0)))
                return dovirAracompleteFileSynch(false);
            ++fileIndex_;
            continue;
        }
        // A picture for another display, say "@2x" where "@4x" is wanted, is passed over and takes
        // no room. The test comes after the one for existence, so such a file already on the
        // device is still counted.
        if (file.isImage() && file.suffix != suffix) {
            log("synchFiles: " + file.fileName + " wrong suffix(" + file.suffix + ") wanted " + suffix);
            log("synchFiles: skipping " + file.fileName);
            ++fileIndex_;
            continue;
        }
        log("synchFiles: downloading " + file.fileName);
        // A copy for the callback: `file` refers into incoming_, which the end of the synch
        // resets.
        const std::string name = file.fileName;
        // The subtraction cannot go below zero, as keepsWithinBytes holds bytesKept_ to the limit.
        // With 30 MiB kept, the next download gets at most 2 MiB.
        const size_t room = std::min<uintmax_t>(kMaxDownloadBytes, kMaxPromoBytes - bytesKept_);
        download_ = app_.platform.net.download(
            serverPath("/pk/files/" + escapeUrlSegment(name)),
            app_.platform.storage.pathOf(Directory::documents, kPromoDownloadFile),
            [this, name](const NetResponse& event) {
                download_.reset();
                networkFileListener(event, name);
            },
            room);
        return;
    }
}

void PromotionKit::networkFileListener(const NetResponse& event, const std::string& fileName) {
    if (!synchPending_) return;
    if (event.isError) {
        log("Network error - download failed");
        if (!event.reason.empty()) log("networkFileListener: " + event.reason);
        return dovirAracompleteFileSynch(false);
    }
    if (event.phase != "ended") return;
    log("networkFileListener: event phase ended");
    if (event.status != 200) {
        log("networkFileListener: transfer status issue:" + std::to_string(event.status) + " - download failed");
        return dovirAracompleteFileSynch(false);
    }
    log("networkFileListener: downloaded file - go to next");
    Storage& storage = app_.platform.storage;
    const auto size = documentSize(storage, kPromoDownloadFile);
    // The order matters: the size is checked before the rename, so an oversized download does not
    // reach its final name, where a later run would take it as already downloaded.
    if (!size || !keepsWithinBytes(*size) || !renameDocument(storage, kPromoDownloadFile, fileName)) {
        app_.print("promkit: the download of " + fileName + " could not be kept");
        return dovirAracompleteFileSynch(false);
    }
    fetched_.push_back(fileName);
    ++fileIndex_;
    // The next file starts from a timer, outside this network callback. The timer is not cancelled
    // when the synch ends; the loop condition in synchFiles turns a late one away.
    app_.platform.timers.after(kNextFileDelayMs, [this] { synchFiles(); });
}

bool PromotionKit::keepsWithinBytes(uintmax_t size) {
    // Compares with the room left instead of adding first, so a huge size cannot overflow the sum.
    // With 33554000 bytes kept, 432 more fit exactly and 433 are refused.
    if (size > kMaxPromoBytes - bytesKept_) {
        app_.print("promkit: the files of the served settings come to more than " + std::to_string(kMaxPromoBytes) +
                   " bytes");
        return false;
    }
    bytesKept_ += size;
    return true;
}

// Expects `settings` to hold the new entry already and `previous` the document it replaced. The
// names come from a saved file, so isPromoFileName is asked again before one is deleted; a null
// document lists nothing.
void PromotionKit::removeFilesNoLongerListed(const nlohmann::json& previous) {
    std::set<std::string> listed;
    for (const PromoFile& file : settings.files) listed.insert(file.fileName);
    for (const std::string& name : listedFileNames(previous, app_.version.appStore))
        if (!listed.count(name) && isPromoFileName(name) && removeDocument(app_.platform.storage, name))
            log("promkit: " + name + " is no longer listed - removed");
}

// Undoes the downloads of a failed synch. It has to run after the fallback has filled `settings`,
// because a file those settings list stays.
void PromotionKit::removeFetchedFiles() {
    for (const std::string& name : fetched_) {
        const bool listed = std::any_of(settings.files.begin(), settings.files.end(),
                                        [&](const PromoFile& f) { return f.fileName == name; });
        if (!listed) removeDocument(app_.platform.storage, name);
    }
}

void PromotionKit::onSynchTimeout() {
    if (!synchPending_) return;
    log("Update timeout - cancelling synch");
    dovirAracompleteFileSynch(false);
}

void PromotionKit::dovirAracompleteFileSynch(bool success) {
    if (!synchPending_) return;
    // Cleared first, so a callback that comes while requests are being cancelled turns back at its
    // guard.
    synchPending_ = false;
    // Answers that come now would be ignored; a download still running is
    // dropped, and one that landed unasked for is taken away.
    if (settingsRequest_) app_.platform.net.cancel(*settingsRequest_);
    settingsRequest_.reset();
    if (download_) app_.platform.net.cancel(*download_);
    download_.reset();
    removeDocument(app_.platform.storage, kPromoDownloadFile);
    if (timeout_) app_.platform.timers.cancel(*timeout_);
    timeout_.reset();

    if (success) {
        // Read before saveSettings writes over it: the old list is needed to find the files to
        // remove.
        const FileRead replaced = app_.platform.storage.readFile(Directory::documents, kPromoSettingsFile);
        // Drawn before the save and before the entry is read again, so the file and `settings`
        // hold the same numbers; incoming_ may still hold -1.
        assignTestGroups(*allSettings_, app_.version.appStore, [this] { return app_.platform.random.unit(); });
        saveSettings();
        std::string why;
        settings = readStoreEntry(*allSettings_, app_.version.appStore, why).value_or(PromoSettings{});
        if (replaced.ok()) removeFilesNoLongerListed(parseJsonText(replaced.text).value_or(nullptr));
    } else {
        *allSettings_ = nullptr;
        loadLocalSettings();
        removeFetchedFiles();
    }
    incoming_.reset();
    fetched_.clear();
    for (const std::string& line : settings.refusedPromos) app_.print("promkit: " + line);

    const double elapsed = app_.platform.now() - startTime_;
    log("dovirAra time:" + numberText(elapsed));
    auto callback = std::move(initializeCallback_);
    if (!callback) return;
    // Waits out the rest of the minimum: 400 ms elapsed of 1500 leaves 1100. The clock started in
    // init, so the time of the synch counts.
    if (elapsed >= minTime_) callback();
    else app_.platform.timers.after(minTime_ - elapsed, std::move(callback));
}

// Writes the whole document, not the typed view of one store. A failed write is reported, and the
// settings in memory stay in use.
void PromotionKit::saveSettings() {
    app_.platform.storage.saveDocument(kPromoSettingsFile, allSettings_->dump(1), [this](bool written, int) {
        if (!written) app_.print(std::string("promkit: could not write ") + kPromoSettingsFile);
    });
}

// Uses the saved settings if they can be read, else the shipped ones. The flag given to
// useDefaults decides whether the saved file may be replaced: false when there is none or a copy
// was kept, true when its content could be lost.
void PromotionKit::loadLocalSettings() {
    const Storage& storage = app_.platform.storage;
    FileRead saved = storage.readFile(Directory::documents, kPromoSettingsFile);
    switch (saved.status) {
        case FileRead::Status::absent: return useDefaults(false);
        case FileRead::Status::unreadable:
        case FileRead::Status::notAFile:
            app_.print(std::string("promkit: ") + kPromoSettingsFile + " cannot be read (" + saved.reason +
                       "); it is left as it is and the shipped defaults are used");
            return useDefaults(true);
        case FileRead::Status::ok: break;
    }
    std::string why;
    auto all = parseJsonText(saved.text, &why);
    std::optional<PromoSettings> entry;
    if (all) entry = readStoreEntry(*all, app_.version.appStore, why);
    if (entry) {
        settings = std::move(*entry);
        return;
    }
    // A saved file that can no longer be used is kept for a look, and the
    // defaults take its place.
    if (auto copy = storage.keepAside(kPromoSettingsFile, saved.text)) {
        app_.print(std::string("promkit: ") + kPromoSettingsFile + " could not be used (" + why + "); kept as " +
                   *copy + " and the shipped defaults are used");
        // May write over the saved file, now that a copy of its text exists.
        return useDefaults(false);
    }
    app_.print(std::string("promkit: ") + kPromoSettingsFile + " could not be used (" + why +
               ") and no copy could be kept; the shipped defaults are used and it is not written over");
    useDefaults(true);
}

void PromotionKit::useDefaults(bool keepSavedFile) {
    auto text = app_.platform.storage.read(Directory::resources, kPromoDefaultsFile);
    std::string why = "it is missing";
    std::optional<nlohmann::json> all;
    std::optional<PromoSettings> entry;
    if (text) all = parseJsonText(*text, &why);
    if (all) entry = readStoreEntry(*all, app_.version.appStore, why);
    if (!entry) {
        app_.print(std::string("promkit: the shipped ") + kPromoDefaultsFile + " cannot be used (" + why +
                   "); no promotion settings");
        settings = PromoSettings{};
        return;
    }
    assignTestGroups(*all, app_.version.appStore, [this] { return app_.platform.random.unit(); });
    *allSettings_ = std::move(*all);
    // Has to come after the draw, so the file keeps the drawn numbers, and before allSettings_ is
    // set to null below, as saveSettings writes that document.
    if (!keepSavedFile) saveSettings();
    settings = readStoreEntry(*allSettings_, app_.version.appStore, why).value_or(PromoSettings{});
    *allSettings_ = nullptr;
}

// Tests the place again, since the name and path are plain arguments and need not come from
// settings that were checked. A refused path and a missing picture both give an empty group, so
// the caller gets an object either way.
Obj PromotionKit::getImage(const std::string& fileName, const std::string& path, double width, double height) const {
    Platform& p = app_.platform;
    std::string packPath;
    if (staysInItsPlace(path, fileName))
        packPath = path == kPromoKitPath ? documentsPicturePath(fileName) : app_.asset(path + fileName);
    if (packPath.empty() || p.images.fileFor(packPath).empty()) {
        log("getImage: no picture " + path + fileName + " - an empty group stands in");
        return newGroup();
    }
    return newImage(packPath, width, height);
}

std::optional<size_t> PromotionKit::selectWeightedOption(std::vector<PromoOption>& options) {
    if (options.empty()) return std::nullopt;
    // A lone option wins without a draw, whatever its weighting, even a missing one.
    if (options.size() == 1) return 0;
    app_.platform.seedRandomFromClock();
    const double r = app_.platform.random.unit();
    log("randNum:" + numberText(r));
    return pickWeighted(options, r);
}

}  // namespace tb
