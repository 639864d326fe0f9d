// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The cross-promotion kit (`dovirAra`): at start-up it fetches this app's
// promotion settings from the maker's server, downloads the pictures they
// list for this display into the documents directory, and switches to the
// new settings only once every one of them is there. On any fault, or after
// 10 seconds, it falls back to the settings of the last good exchange or, on
// a first start, to the shipped defaults. Either way it then calls the
// start-up back, never sooner than the minimum time after it was started.
// The kit keeps to its own files (promo_files.h): settings that name a file
// of the game are refused, a download takes its name only while the
// exchange still wants it, a failed exchange takes away what it fetched and
// an accepted one what the settings it replaces listed and it no longer does.
//
// One exchange at a time, all on the game thread: network answers and
// timers arrive as events.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/display.h"
#include "platform/net.h"
#include "platform/timers.h"
#include "promo/promo_settings.h"

namespace tb {

struct App;

class PromotionKit {
public:
    explicit PromotionKit(App& app);
    ~PromotionKit();

    // Starts the exchange for `key`; `callback` runs once, when it has
    // finished and at least `minTime` ms after this call. Later calls do
    // nothing.
    void init(const std::string& key, std::function<void()> callback, double minTime = 0);

    // The picture `fileName`, from the documents directory when `path` is
    // "<promokit>", else `path` + `fileName` of the app's own pictures, at
    // `width` x `height`; an empty group when there is no such picture.
    Obj getImage(const std::string& fileName, const std::string& path, double width, double height) const;

    // One option of `options`, by weight (see pickWeighted), with the shared
    // generator reseeded from the clock second; nothing for an empty list.
    std::optional<size_t> selectWeightedOption(std::vector<PromoOption>& options);

    // The active store entry; set once the exchange has finished (empty
    // when even the shipped defaults cannot be read).
    PromoSettings settings;
    bool finished() const { return !synchPending_; }
    std::string rateThisAppURL() const { return settings.rateThisAppURL(); }

private:
    void updateDovirAraSettings();
    void networkSettingsListener(const NetResponse& event);
    void synchFiles();
    void networkFileListener(const NetResponse& event, const std::string& fileName);
    // Counts a file of the exchange against kMaxPromoBytes; false when it
    // goes over.
    bool keepsWithinBytes(uintmax_t size);
    // Removes the listed files of the saved settings' store entry that
    // `settings` no longer lists.
    void removeFilesNoLongerListed(const nlohmann::json& previous);
    // Removes the files this exchange fetched that `settings` does not list.
    void removeFetchedFiles();
    void onSynchTimeout();
    void dovirAracompleteFileSynch(bool success);
    void saveSettings();
    void loadLocalSettings();
    // Reads the shipped defaults, draws their test groups and saves them
    // unless `keepSavedFile`.
    void useDefaults(bool keepSavedFile);
    bool fileExists(const std::string& name) const;
    void log(const std::string& line) const;
    std::string serverPath(const std::string& path) const;

    App& app_;
    std::function<void()> initializeCallback_;
    double minTime_ = 0;
    double startTime_ = 0;
    // The whole settings document of the exchange.
    std::unique_ptr<nlohmann::json> allSettings_;
    std::optional<PromoSettings> incoming_;  // the build's entry of *allSettings_
    size_t fileIndex_ = 1;
    std::string kitKey_;
    bool synchPending_ = true;
    bool initStarted_ = false;
    bool verboseLog_ = false;
    std::optional<RequestId> settingsRequest_;
    std::optional<RequestId> download_;
    std::vector<std::string> fetched_;  // files this exchange downloaded
    uintmax_t bytesKept_ = 0;           // of the listed files on the device
    std::optional<TimerId> timeout_;
};

}  // namespace tb
