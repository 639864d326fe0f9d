// The promotion kit on the headless platform with a network whose answers
// the test gives: when the start-up is called back, which settings win, what
// is saved, fetched and kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/driver.h"
#include "platform/headless/headless_backend.h"
#include "platform/json_text.h"
#include "promo/promo_choice.h"
#include "promo/promotion_kit.h"
#include "shell/app.h"
#include "support/game_harness.h"
#include "support/scripted_transport.h"

namespace tb::testing {
namespace {

// The app's resources in these tests. With an empty documents folder and no usable answer from the
// network, the kit falls back on the settings found here, which is where the default-rate-page and
// default-promo links in the checks come from. Each test drives the kit through a KitRig: start
// it, answer its numbered network requests by hand, run the clock to a chosen time, then look at
// the callback times, the settings in memory and the files in the documents folder.
const std::string kFixtureResources = std::string(TILLOWBY_FIXTURES) + "/promo";

// A platform, an App and the kit, on a clock the test moves frame by frame.
struct KitRig {
    explicit KitRig(const TempDir& documents, const std::string& store = "Google Play")
        : backend(1280, 720), platform(backend, config(documents)), app(platform, record(store)), kit(app) {}

    static BuildRecord record(const std::string& store) {
        BuildRecord r;
        r.appStore = store;
        return r;
    }

    // The documents folder belongs to the test and not to the rig, so a second rig on the same
    // folder finds what the first one saved.
    static PlatformConfig config(const TempDir& documents) {
        PlatformConfig c;
        c.documentsDir = documents.path();
        c.resourcesDir = kFixtureResources;
        c.seedSecond = 7;
        return c;
    }

    // Starts the kit as start-up does; `calledBackAt` records when.
    void start(const std::string& key = "tillowby-free", double minTime = 1100) {
        // The callback holds this, so the rig must stay where it is while the kit may still call
        // back.
        kit.init(key, [this] { calledBackAt.push_back(platform.now()); }, minTime);
    }
    void runUntil(double ms) {
        while (platform.now() + 1e-6 < ms) platform.runFrame((platform.frameCount() + 1) * kFrameMs);
    }

    // Members are built in this order, and each is handed to the next: the backend to the
    // platform, the platform to the app, the app to the kit. Reordering them would pass on objects
    // not yet built.
    ScriptedNetBackend backend;
    Platform platform;
    App app;
    PromotionKit kit;
    // A list rather than a flag, so that a second callback shows up as a second entry.
    std::vector<double> calledBackAt;
};

// Pastes its arguments into the text unchanged, so both must be valid JSON. A test group of -1 is
// one still to be drawn. The iTunes entry is there to show that the kit leaves another store's
// groups alone.
std::string servedSettings(const std::string& filesJson, const std::string& groups = R"({"served": -1})") {
    return R"({"Google Play": {"files": )" + filesJson + R"(, "testGroups": )" + groups +
           R"(, "links": {"rateThisAppURL": "https://127.0.0.1/served-rate"},
              "mainmenuPromo": [{"weighting": 1, "promoURL": "https://127.0.0.1/served-promo", "trackingID": "served",
                                 "fileName": "a@2x.png", "path": "<promokit>", "width": 10, "height": 10, "x": 0, "y": 0}]},
              "iTunes": {"files": [], "testGroups": {"keep": -1}, "links": {"rateThisAppURL": "x"}}})";
}

// The result is dereferenced unchecked, so call this only after the kit has had time to save a
// file that parses.
nlohmann::json savedSettings(const TempDir& documents) {
    return *parseJsonText(documents.read(kPromoSettingsFile));
}

TEST(PromotionKit, CallsBackOnceAndNeverBeforeTheMinimumTime) {
    struct Case {
        const char* what;
        double answerAtMs;  // when the settings answer comes (a network error); < 0: key "none"
        double minTime;
        double calledBackAtMs;
    };
    const Case cases[] = {
        {"finished at 300 ms waits the 800 ms left", 300, 1100, 1100},
        {"finished at 4 s calls back at once", 4000, 1100, 4000},
        {"no key: no network, the minimum time alone", -1, 1100, 1100},
        {"a silent server: the 10-second time-out", 1e9, 1100, 10000},
        {"a missing minimum time counts as 0", 300, 0, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir documents;
        KitRig rig(documents);
        rig.start(c.answerAtMs < 0 ? "none" : "tillowby-free", c.minTime);
        // An answer time of 1e9 marks the silent server: the request is made and never answered.
        if (c.answerAtMs >= 0 && c.answerAtMs < 1e8) {
            // Stops one frame early, so that the answer is taken up in the frame that falls on the
            // wanted time.
            rig.runUntil(c.answerAtMs - kFrameMs);
            rig.backend.net->answer(0, 0, "", true);
        }
        // This runs past the ten-second time-out in all cases, so a second callback from the
        // time-out would be caught by the count below.
        rig.runUntil(12000);
        ASSERT_EQ(rig.calledBackAt.size(), 1u);
        // Answers and timers land on frame boundaries.
        EXPECT_NEAR(rig.calledBackAt[0], c.calledBackAtMs, kFrameMs + 0.001);
        // None of the cases brings usable settings, so each must end with the local ones.
        EXPECT_EQ(rig.kit.rateThisAppURL(), "https://127.0.0.1/default-rate-page");
        if (c.answerAtMs < 0) {
            EXPECT_TRUE(rig.backend.net->started.empty());
        }
    }
}

TEST(PromotionKit, FetchesOnlyThePicturesOfThisDisplayAndSwitchesWhenAllAreThere) {
    TempDir documents;
    // A listed file that is already in the documents folder must not be asked for again.
    documents.write("old.dat", "already here");
    KitRig rig(documents);  // 1280x720: "@2x"
    rig.start();
    ASSERT_EQ(rig.backend.net->started.size(), 1u);
    EXPECT_EQ(rig.backend.net->started[0].url, "https://promo.quillopgames.com/pk/settings/tillowby-free.js");
    rig.backend.net->answer(0, 200, servedSettings(R"([
        {"fileName": "a.png", "type": "image", "suffix": ""},
        {"fileName": "a@2x.png", "type": "image", "suffix": "@2x"},
        {"fileName": "a@4x.png", "type": "image", "suffix": "@4x"},
        {"fileName": "old.dat", "type": "data"},
        {"fileName": "b@2x.png", "type": "image", "suffix": "@2x"}])"));
    rig.runUntil(100);
    // Two requests in all, the settings and one picture: files are fetched one at a time, and the
    // next starts only after the last was answered.
    ASSERT_EQ(rig.backend.net->started.size(), 2u);
    // The @ is escaped as %40 in the address, while the file on disk keeps its plain name.
    EXPECT_EQ(rig.backend.net->started[1].url, "https://promo.quillopgames.com/pk/files/a%402x.png");
    EXPECT_EQ(rig.backend.net->started[1].toFile, documents.file("a@2x.png"));
    rig.backend.net->answer(1, 200, "picture one");
    rig.runUntil(200);
    ASSERT_EQ(rig.backend.net->started.size(), 3u) << "old.dat is there already and not fetched again";
    EXPECT_EQ(rig.backend.net->started[2].url, "https://promo.quillopgames.com/pk/files/b%402x.png");
    EXPECT_EQ(rig.kit.rateThisAppURL(), "") << "nothing is switched before the last file";
    rig.backend.net->answer(2, 200, "picture two");
    // All files are in at about 200 ms, but the callback still waits for the minimum time of 1100
    // ms.
    rig.runUntil(1200);

    ASSERT_EQ(rig.calledBackAt.size(), 1u);
    EXPECT_EQ(rig.kit.rateThisAppURL(), "https://127.0.0.1/served-rate");
    ASSERT_EQ(rig.kit.settings.mainmenuPromo.size(), 1u);
    EXPECT_EQ(rig.kit.settings.mainmenuPromo[0].trackingID, "served");
    const auto saved = savedSettings(documents);
    // The served -1 has been replaced by a number from 0 up to but not including 1.
    const double drawn = saved["Google Play"]["testGroups"]["served"];
    EXPECT_GE(drawn, 0);
    EXPECT_LT(drawn, 1);
    EXPECT_EQ(saved["iTunes"]["testGroups"]["keep"], -1) << "only this store's groups are drawn";
    // The saved number and the one in memory must come from the same draw, or the group would
    // change at the next start.
    EXPECT_EQ(rig.kit.settings.testGroups.at("served"), drawn);
    for (const char* absent : {"a.png", "a@4x.png"}) EXPECT_FALSE(std::filesystem::exists(documents.file(absent)));
}

TEST(PromotionKit, AFaultKeepsTheLocalSettingsAndTheFilesAlreadyFetched) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        bool isError;
        int fileStatus;  // the answer to the first file; 0: no file is asked for
    };
    // Lists two pictures, of which the test answers only the first, so the fault strikes while the
    // list is still unfinished.
    const std::string oneFile = servedSettings(R"([{"fileName": "a@2x.png", "type": "image", "suffix": "@2x"},
                                                  {"fileName": "b@2x.png", "type": "image", "suffix": "@2x"}])");
    // Every case but the last two must fail before any file is requested. The case with status 500
    // carries a good body, so the status alone has to reject it. One bad file entry is enough to
    // reject the settings as a whole.
    const Case cases[] = {
        {"a network error", 0, "", true, 0},
        {"settings that are not JSON", 200, "{ nope", false, 0},
        {"settings with status 500", 500, oneFile, false, 0},
        {"no entry for the store", 200, R"({"iTunes": {"files": [], "testGroups": {}, "links": {}}})", false, 0},
        {"no files list", 200, R"({"Google Play": {"testGroups": {}, "links": {"rateThisAppURL": "x"}}})", false, 0},
        {"no testGroups", 200, R"({"Google Play": {"files": [], "links": {"rateThisAppURL": "x"}}})", false, 0},
        {"no links", 200, R"({"Google Play": {"files": [], "testGroups": {}}})", false, 0},
        {"a picture without suffix", 200, servedSettings(R"([{"fileName": "a.png", "type": "image"}])"), false, 0},
        {"a parent-folder name", 200, servedSettings(R"([{"fileName": "..", "type": "data"}])"), false, 0},
        {"a name with a separator", 200, servedSettings(R"([{"fileName": "../a.png", "type": "data"}])"), false, 0},
        {"a file answering 404", 200, oneFile, false, 404},
        {"a file cut off", 200, oneFile, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir documents;
        KitRig rig(documents);
        rig.start();
        rig.backend.net->answer(0, c.status, c.body, c.isError);
        rig.runUntil(100);
        if (c.fileStatus != 0) {
            ASSERT_EQ(rig.backend.net->started.size(), 2u);
            // A fileStatus of -1 becomes an answer with status 0 and the error flag set, as for a
            // connection that breaks off.
            rig.backend.net->answer(1, c.fileStatus < 0 ? 0 : c.fileStatus, "", c.fileStatus < 0);
        } else {
            EXPECT_EQ(rig.backend.net->started.size(), 1u) << "no file is fetched";
        }
        rig.runUntil(1200);
        ASSERT_EQ(rig.calledBackAt.size(), 1u);
        EXPECT_EQ(rig.kit.rateThisAppURL(), "https://127.0.0.1/default-rate-page");
        const auto saved = savedSettings(documents);
        EXPECT_EQ(saved.size(), 2u) << "the shipped defaults, both stores";
        // groupB already has a number in the shipped settings and keeps it, while groupA gets a
        // drawn one.
        EXPECT_EQ(saved["Google Play"]["testGroups"]["groupB"], 0.5);
        const double drawn = saved["Google Play"]["testGroups"]["groupA"];
        EXPECT_GE(drawn, 0);
        EXPECT_LT(drawn, 1);
        // Neither a 404 nor a broken transfer may leave a file under the final name, because a
        // file that is present is not fetched again.
        EXPECT_FALSE(std::filesystem::exists(documents.file("a@2x.png")));
    }
}

TEST(PromotionKit, TheNextStartWithoutNetworkUsesTheSavedSettingsAsTheyStand) {
    TempDir documents;
    double firstDraw = 0;
    {
        KitRig rig(documents);
        rig.start();
        rig.backend.net->answer(0, 0, "", true);
        rig.runUntil(1200);
        firstDraw = savedSettings(documents)["Google Play"]["testGroups"]["groupA"];
    }
    KitRig rig(documents);
    rig.start();
    rig.backend.net->answer(0, 0, "", true);
    rig.runUntil(1200);
    // A group is drawn only while it is -1. The second start finds a number and must keep it, both
    // in memory and in the file.
    EXPECT_EQ(rig.kit.settings.testGroups.at("groupA"), firstDraw) << "test groups as saved";
    EXPECT_EQ(savedSettings(documents)["Google Play"]["testGroups"]["groupA"], firstDraw);
}

TEST(PromotionKit, ASavedFileThatCannotBeUsedIsKeptAsideAndTheDefaultsTakeItsPlace) {
    // One text does not parse. The other is good JSON but has no entry for this store, which makes
    // it just as unusable.
    for (const std::string& broken : {std::string("{ not json"), std::string(R"({"iTunes": {}})")}) {
        SCOPED_TRACE(broken);
        TempDir documents;
        documents.write(kPromoSettingsFile, broken);
        KitRig rig(documents);
        rig.start("none");
        rig.runUntil(1200);
        // The copy must hold the old text unchanged.
        EXPECT_EQ(documents.read(std::string(kPromoSettingsFile) + ".broken"), broken);
        EXPECT_EQ(rig.kit.rateThisAppURL(), "https://127.0.0.1/default-rate-page");
        EXPECT_TRUE(savedSettings(documents).contains("Google Play"));
    }
}

TEST(PromotionKit, AnEmptyKeyWarnsAndUsesTheLocalSettings) {
    TempDir documents;
    KitRig rig(documents);
    rig.start("");
    rig.runUntil(1200);
    const auto& alert = rig.platform.alerts.open();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "WARNING");
    EXPECT_EQ(alert->message, "No Key Set for DovirAra!");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(rig.backend.net->started.empty());
    // The warning does not hold up the start-up: the callback comes without anyone closing the
    // alert.
    EXPECT_EQ(rig.calledBackAt.size(), 1u);
}

TEST(PromotionKit, AnswersAfterTheTimeOutAreIgnoredButALateFileStillLands) {
    TempDir documents;
    KitRig rig(documents);
    rig.start();
    rig.backend.net->answer(0, 200, servedSettings(R"([{"fileName": "a@2x.png", "type": "image", "suffix": "@2x"}])"));
    // The settings were answered at once and only the picture is outstanding, so the time-out
    // covers the whole start and not just the first request.
    rig.runUntil(10500);
    ASSERT_EQ(rig.calledBackAt.size(), 1u);
    EXPECT_NEAR(rig.calledBackAt[0], 10000, kFrameMs + 0.001);
    // The request outlives the time-out. Its answer still writes the file, but neither switches
    // the settings nor calls back again.
    rig.backend.net->answer(1, 200, "late picture");
    rig.runUntil(11000);
    EXPECT_EQ(rig.kit.rateThisAppURL(), "https://127.0.0.1/default-rate-page");
    EXPECT_EQ(documents.read("a@2x.png"), "late picture");
    EXPECT_EQ(rig.calledBackAt.size(), 1u);
}

TEST(PromotionKit, PicturesComeFromTheDocumentsOrTheAppsOwnImages) {
    TempDir documents;
    documents.write("got.png", "picture");
    KitRig rig(documents);
    Obj fromKit = rig.kit.getImage("got.png", "<promokit>", 150, 76);
    EXPECT_EQ(fromKit->type(), ObjectType::image);
    EXPECT_EQ(rig.platform.images.fileFor(fromKit->imagePath), documents.file("got.png"));
    // What cannot be found yields an empty group and not a null object, so the caller can place
    // the result either way.
    for (const auto& [name, path] : {std::pair{"missing.png", "<promokit>"}, std::pair{"../got.png", "<promokit>"},
                                     std::pair{"missing.png", "Images/UI/"}})
        EXPECT_EQ(rig.kit.getImage(name, path, 150, 76)->type(), ObjectType::group) << name << " in " << path;
}

TEST(PromotionKit, TwoChoicesInTheSameClockSecondDrawTheSameNumber) {
    TempDir documents;
    KitRig rig(documents);
    std::vector<PromoOption> options(3);
    std::vector<size_t> picks;
    // No frame runs inside the loop, so the clock stands still for all five choices.
    for (int i = 0; i < 5; ++i) {
        rig.platform.random.unit();  // other draws in between change nothing
        picks.push_back(*rig.kit.selectWeightedOption(options));
    }
    for (size_t p : picks) EXPECT_EQ(p, picks[0]);
}

TEST(PromoChoice, TheCarouselCardAndTheTitlesPromotionFollowTheStore) {
    const SettingsRecord record;
    struct Case {
        const char* store;
        std::vector<std::string> links;
        const char* trackingID;  // of the chosen option; "" when the store's settings have none
    };
    // Google Play and Amazon have links of their own, iTunes and Ouya share one, and Samsung has
    // none. Only the Google Play settings in the fixtures hold a promotion to choose.
    const Case cases[] = {
        {"Google Play", {record.gPlovetteURL}, "default"}, {"Amazon", {record.aPlovetteURL}, ""},
        {"iTunes", {record.plovetteURL}, ""},              {"Ouya", {record.plovetteURL}, ""},
        {"Samsung", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        TempDir documents;
        KitRig rig(documents, c.store);
        rig.start("none");
        rig.runUntil(1200);
        const PromoChoice choice = choosePromotion(rig.kit, c.store, record);
        EXPECT_EQ(choice.promoLinks, c.links);
        // The names and the links are parallel lists with one name for each link.
        EXPECT_EQ(choice.promos.size(), c.links.size());
        if (!c.links.empty()) {
            EXPECT_EQ(choice.promos[0], "plovette");
        }
        // Looks at the first character of the expected ID: it is the terminating zero when the ID
        // is empty, and then nothing may be chosen.
        EXPECT_EQ(choice.chosen, *c.trackingID != 0);
        EXPECT_EQ(choice.promoTrackingID, c.trackingID);
        if (choice.chosen) {
            EXPECT_EQ(choice.promoLink, "https://127.0.0.1/default-promo");
        }
    }
}

}  // namespace
}  // namespace tb::testing
