// SPDX-License-Identifier: GPL-2.0-or-later
// The promotion kit on the headless platform with a network whose answers
// the test gives: when the start-up is called back, which settings win, what
// is saved, fetched and kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/app.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless_backend.h"
#include "platform/json_text.h"
#include "promo/promo_choice.h"
#include "promo/promotion_kit.h"
#include "support/game_harness.h"
#include "support/scripted_transport.h"

namespace tb::testing {
namespace {

// Takes the kit from its start to its call-back with replies handed over by the test, then checks
// which settings are in force, what the settings file says and which files lie in the documents
// folder. A test prepares a TempDir, builds a KitRig on it and calls `start`; after that `answer`
// replies to a request by its number and `runUntil` runs the frames in which the kit acts on the
// reply. Request 0 is the settings text, and the files it lists follow from 1 on, one at a time.
// Two rigs built in turn on one TempDir stand for two starts of the game, since the folder is what
// they share.
const std::string kFixtureResources = std::string(TILLOWBY_FIXTURES) + "/promo";

// A platform, an App and the kit, on a clock the test moves frame by frame.
struct KitRig {
    explicit KitRig(const TempDir& documents, const std::string& store = "Google Play")
        : backend(1280, 720), platform(backend, config(documents)), app(platform, record(store)), kit(app) {}

    static BuildRecord record(const std::string& store) {
        BuildRecord r;
        r.becomeStoreBuild();
        // The store's name is also the key of its section in the settings text, so a text without
        // that section is of no use to this rig.
        r.appStore = store;
        return r;
    }

    static PlatformConfig config(const TempDir& documents) {
        PlatformConfig c;
        c.documentsDir = documents.path();
        c.resourcesDir = kFixtureResources;
        c.seedSecond = 7;
        return c;
    }

    // Starts the kit as start-up does; `calledBackAt` records when.
    void start(const std::string& key = "tillowby-free", double minTime = 1100) {
        // The call-back writes into this rig through `this`, so the rig has to stay where it is
        // until the run is over. Times go into a list so that a second call would show as a second
        // entry.
        kit.init(key, [this] { calledBackAt.push_back(platform.now()); }, minTime);
    }
    // Runs frames up to the first one at or after `ms`, and none if that time is already reached.
    // Frame times are computed from the frame number, not summed up, so rounding errors do not
    // pile up; the 1e-6 keeps a tiny shortfall from costing an extra frame.
    void runUntil(double ms) {
        while (platform.now() + 1e-6 < ms) platform.runFrame((platform.frameCount() + 1) * kFrameMs);
    }

    // The order of these members matters: each of platform, app and kit is built from the one
    // before it, and they are destroyed in reverse.
    ScriptedNetBackend backend;
    Platform platform;
    App app;
    PromotionKit kit;
    std::vector<double> calledBackAt;
};

// Builds a settings text for two stores. Its rate link and tracking ID differ from those of the
// shipped defaults, so a test can tell which settings won. A group value of -1 asks for a draw,
// which puts a number from 0 up to but not including 1 in its place. Both arguments are pasted in
// as they are and must be valid JSON themselves.
std::string servedSettings(const std::string& filesJson, const std::string& groups = R"({"served": -1})") {
    return R"({"Google Play": {"files": )" + filesJson + R"(, "testGroups": )" + groups +
           R"(, "links": {"rateThisAppURL": "https://127.0.0.1/served-rate"},
              "mainmenuPromo": [{"weighting": 1, "promoURL": "https://127.0.0.1/served-promo", "trackingID": "served",
                                 "fileName": "a@2x.png", "path": "<promokit>", "width": 10, "height": 10, "x": 0, "y": 0}]},
              "iTunes": {"files": [], "testGroups": {"keep": -1}, "links": {"rateThisAppURL": "x"}}})";
}

// The parse result is used without a check, so call this only once the kit has written its
// settings file.
nlohmann::json savedSettings(const TempDir& documents) {
    return *parseJsonText(documents.read(kPromoSettingsFile));
}

TEST(PromotionKit, CallsBackOnceAndNeverBeforeTheMinimumTime) {
    struct Case {
        const char* what;
        // From 1e8 on no answer is ever given, which leaves the kit to its own time-out.
        double answerAtMs;  // when the settings answer comes (a network error); < 0: key "none"
        double minTime;
        double calledBackAtMs;
    };
    // The call-back is due at the later of the minimum time and the end of the exchange: 300
    // against 1100 gives 1100, while 4000 against 1100 gives 4000.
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
        if (c.answerAtMs >= 0 && c.answerAtMs < 1e8) {
            // Stops one frame early, so the kit meets the answer in the frame that falls at about
            // `answerAtMs`.
            rig.runUntil(c.answerAtMs - kFrameMs);
            rig.backend.net->answer(0, 0, "", true);
        }
        // Runs on past the 10-second time-out in each case, so a late second call-back would be
        // counted too.
        rig.runUntil(12000);
        ASSERT_EQ(rig.calledBackAt.size(), 1u);
        // Answers and timers land on frame boundaries.
        EXPECT_NEAR(rig.calledBackAt[0], c.calledBackAtMs, kFrameMs + 0.001);
        // No case delivers usable settings, so the shipped defaults must be in force throughout.
        EXPECT_EQ(rig.kit.rateThisAppURL(), "https://127.0.0.1/default-rate-page");
        if (c.answerAtMs < 0) {
            EXPECT_TRUE(rig.backend.net->started.empty());
        }
    }
}

TEST(PromotionKit, FetchesOnlyThePicturesOfThisDisplayAndSwitchesWhenAllAreThere) {
    TempDir documents;
    documents.write("old.dat", "already here");
    KitRig rig(documents);  // 1280x720: "@2x"
    rig.start();
    ASSERT_EQ(rig.backend.net->started.size(), 1u);
    EXPECT_EQ(rig.backend.net->started[0].url, "https://promo.quillopgames.com/pk/settings/tillowby-free.js");
    // Five files are listed, but two of the pictures have another display's suffix and old.dat is
    // already in the folder, which leaves two to fetch.
    rig.backend.net->answer(0, 200, servedSettings(R"([
        {"fileName": "a.png", "type": "image", "suffix": ""},
        {"fileName": "a@2x.png", "type": "image", "suffix": "@2x"},
        {"fileName": "a@4x.png", "type": "image", "suffix": "@4x"},
        {"fileName": "old.dat", "type": "data"},
        {"fileName": "b@2x.png", "type": "image", "suffix": "@2x"}])"));
    rig.runUntil(100);
    // Only one file is on its way at a time; the second is asked for after the first has arrived.
    // The "@" of the name is escaped as %40 in the address.
    ASSERT_EQ(rig.backend.net->started.size(), 2u);
    EXPECT_EQ(rig.backend.net->started[1].url, "https://promo.quillopgames.com/pk/files/a%402x.png");
    EXPECT_EQ(rig.backend.net->started[1].toFile, documents.file(kPromoDownloadFile)) << "a name of the kit's own";
    rig.backend.net->answer(1, 200, "picture one");
    rig.runUntil(200);
    ASSERT_EQ(rig.backend.net->started.size(), 3u) << "old.dat is there already and not fetched again";
    EXPECT_EQ(rig.backend.net->started[2].url, "https://promo.quillopgames.com/pk/files/b%402x.png");
    // The kit has neither the served nor the local settings in force at this point, hence the
    // empty link.
    EXPECT_EQ(rig.kit.rateThisAppURL(), "") << "nothing is switched before the last file";
    rig.backend.net->answer(2, 200, "picture two");
    // The exchange is over soon after 200 ms, but the call-back still waits for the minimum time
    // of 1100 ms.
    rig.runUntil(1200);

    ASSERT_EQ(rig.calledBackAt.size(), 1u);
    EXPECT_EQ(rig.kit.rateThisAppURL(), "https://127.0.0.1/served-rate");
    ASSERT_EQ(rig.kit.settings.mainmenuPromo.size(), 1u);
    EXPECT_EQ(rig.kit.settings.mainmenuPromo[0].trackingID, "served");
    const auto saved = savedSettings(documents);
    const double drawn = saved["Google Play"]["testGroups"]["served"];
    EXPECT_GE(drawn, 0);
    EXPECT_LT(drawn, 1);
    EXPECT_EQ(saved["iTunes"]["testGroups"]["keep"], -1) << "only this store's groups are drawn";
    // The number drawn must be the same in memory and in the file, or the next start would put the
    // player in another group.
    EXPECT_EQ(rig.kit.settings.testGroups.at("served"), drawn);
    // The two pictures were meant for other displays, and the kit's download name must be gone
    // once its content stands under the final name.
    for (const char* absent : {"a.png", "a@4x.png", kPromoDownloadFile})
        EXPECT_FALSE(std::filesystem::exists(documents.file(absent)));
    EXPECT_EQ(documents.read("a@2x.png"), "picture one");
    EXPECT_EQ(documents.read("b@2x.png"), "picture two");
    EXPECT_EQ(documents.read("old.dat"), "already here");
}

std::string oneFileNamed(const std::string& name) {
    // The type "data" needs no suffix, so the name is the only thing in the entry that can lead to
    // a refusal.
    return servedSettings(R"([{"fileName": ")" + name + R"(", "type": "data"}])");
}

TEST(PromotionKit, AFaultKeepsTheLocalSettingsAndLeavesNothingNewBehind) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        bool isError;
        // Empty where the settings text alone already ends the exchange, so that not a single file
        // may be asked for.
        std::vector<int> fileAnswers;  // statuses of the files asked for, in turn; -1: cut off
    };
    const std::string twoFiles = servedSettings(R"([{"fileName": "a@2x.png", "type": "image", "suffix": "@2x"},
                                                   {"fileName": "b@2x.png", "type": "image", "suffix": "@2x"}])");
    std::string tooMany = "[";
    // The `<=` makes the list one entry longer than the limit.
    for (int i = 0; i <= int(kMaxPromoFiles); ++i)
        tooMany += std::string(i ? ", " : "") + R"({"fileName": "f)" + std::to_string(i) + R"(.dat", "type": "data"})";
    tooMany += "]";
    const Case cases[] = {
        {"a network error", 0, "", true, {}},
        {"settings that are not JSON", 200, "{ nope", false, {}},
        {"settings with status 500", 500, twoFiles, false, {}},
        {"no entry for the store", 200, R"({"iTunes": {"files": [], "testGroups": {}, "links": {}}})", false, {}},
        {"no files list", 200, R"({"Google Play": {"testGroups": {}, "links": {"rateThisAppURL": "x"}}})", false, {}},
        {"no testGroups", 200, R"({"Google Play": {"files": [], "links": {"rateThisAppURL": "x"}}})", false, {}},
        {"no links", 200, R"({"Google Play": {"files": [], "testGroups": {}}})", false, {}},
        {"a picture without suffix", 200, servedSettings(R"([{"fileName": "a.png", "type": "image"}])"), false, {}},
        {"a parent-folder name", 200, oneFileNamed(".."), false, {}},
        {"a name with a separator", 200, oneFileNamed("../a.png"), false, {}},
        {"a saved file of the game", 200, oneFileNamed("stickerData.txt"), false, {}},
        {"the kit's own settings in other letters", 200, oneFileNamed("DoviraraSettings.TXT"), false, {}},
        {"a save's temporary file", 200, oneFileNamed("savedData.txt.tmp-Ab12Cd"), false, {}},
        {"a kept-aside copy", 200, oneFileNamed("favoriteData.txt.broken"), false, {}},
        {"the kit's download", 200, oneFileNamed(kPromoDownloadFile), false, {}},
        {"a lock file", 200, oneFileNamed("tillowby.lock"), false, {}},
        {"more files than allowed", 200, servedSettings(tooMany), false, {}},
        {"a file answering 404", 200, twoFiles, false, {404}},
        {"a file cut off", 200, twoFiles, false, {-1}},
        {"the second file failing after the first came", 200, twoFiles, false, {200, 404}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir documents;
        KitRig rig(documents);
        rig.start();
        rig.backend.net->answer(0, c.status, c.body, c.isError);
        rig.runUntil(100);
        for (size_t i = 0; i < c.fileAnswers.size(); ++i) {
            // File `i` is request `i + 1`, so `i + 2` requests must have been started before it is
            // answered. For the answers 200 and 404 that means 2 and then 3.
            ASSERT_EQ(rig.backend.net->started.size(), i + 2);
            const int answer = c.fileAnswers[i];
            rig.backend.net->answer(i + 1, answer < 0 ? 0 : answer, "picture", answer < 0);
            // Gives the kit 100 ms per answer, up to 200 ms after the first file and 300 ms after
            // the second, so that it can ask for the next one.
            rig.runUntil(100 + 100 * double(i + 1));
        }
        EXPECT_EQ(rig.backend.net->started.size(), c.fileAnswers.size() + 1) << "no further file is fetched";
        rig.runUntil(1200);
        ASSERT_EQ(rig.calledBackAt.size(), 1u);
        EXPECT_EQ(rig.kit.rateThisAppURL(), "https://127.0.0.1/default-rate-page");
        const auto saved = savedSettings(documents);
        EXPECT_EQ(saved.size(), 2u) << "the shipped defaults, both stores";
        // This group has a fixed value in the defaults and keeps it, whereas groupA receives a
        // drawn number.
        EXPECT_EQ(saved["Google Play"]["testGroups"]["groupB"], 0.5);
        const double drawn = saved["Google Play"]["testGroups"]["groupA"];
        EXPECT_GE(drawn, 0);
        EXPECT_LT(drawn, 1);
        // Lists the whole folder, so a leftover under an unexpected name is noticed too. In the
        // last case the first picture did arrive and must be deleted again when the second fails.
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(documents.path())) left.push_back(e.path().filename());
        EXPECT_EQ(left, std::vector<std::string>{kPromoSettingsFile}) << "nothing fetched stays";
    }
}

TEST(PromotionKit, AnAcceptedExchangeRemovesWhatTheSettingsItReplacesNoLongerList) {
    TempDir documents;
    // Settings saved by an earlier exchange (one of an older build may name anything).
    documents.write(kPromoSettingsFile, servedSettings(R"([{"fileName": "gone.png", "type": "image", "suffix": "@2x"},
        {"fileName": "kept.png", "type": "image", "suffix": "@2x"}, {"fileName": "savedData.txt", "type": "data"},
        {"fileName": "../outside.dat", "type": "data"}])"));
    // Each file holds its own name as content, which later tells an untouched file from one that
    // was fetched anew.
    for (const char* name : {"gone.png", "kept.png", "savedData.txt", "unlisted.dat"}) documents.write(name, name);
    // kept.png is in both lists and already in the folder, so new.png is the only download and
    // becomes request 1.
    const std::string served = servedSettings(R"([{"fileName": "kept.png", "type": "image", "suffix": "@2x"},
        {"fileName": "new.png", "type": "image", "suffix": "@2x"}])");

    {  // A failed exchange removes nothing that was there.
        // The inner block ends the first rig before the second one opens the same folder. As its
        // exchange fails, the saved list stays the old one and still names gone.png for the second
        // rig to remove.
        KitRig rig(documents);
        rig.start();
        rig.backend.net->answer(0, 200, served);
        rig.runUntil(100);
        rig.backend.net->answer(1, 404, "");
        rig.runUntil(1200);
        EXPECT_EQ(documents.read("gone.png"), "gone.png");
    }
    KitRig rig(documents);
    rig.start();
    rig.backend.net->answer(0, 200, served);
    rig.runUntil(100);
    rig.backend.net->answer(1, 200, "new picture");
    rig.runUntil(1200);
    EXPECT_EQ(rig.kit.rateThisAppURL(), "https://127.0.0.1/served-rate");
    // It was listed by the replaced settings and is missing from the new ones; both conditions are
    // needed for a removal.
    EXPECT_FALSE(std::filesystem::exists(documents.file("gone.png")));
    EXPECT_EQ(documents.read("kept.png"), "kept.png");
    EXPECT_EQ(documents.read("new.png"), "new picture");
    EXPECT_EQ(documents.read("savedData.txt"), "savedData.txt") << "never a file of the game";
    EXPECT_EQ(documents.read("unlisted.dat"), "unlisted.dat") << "only what the kit's settings listed";
}

TEST(PromotionKit, TheFilesOfOneSettingsTextStayWithinTheirTotalSize) {
    const std::string served = servedSettings(R"([{"fileName": "big.dat", "type": "data"},
        {"fileName": "a@2x.png", "type": "image", "suffix": "@2x"}])");
    struct Case {
        const char* what;
        uintmax_t bigBytes;  // of big.dat, there already
        bool fetchesThePicture;
    };
    // Files already in the folder count towards the total. With the limit less 1000 bytes taken,
    // the picture may have 1000; with one byte too many, it is not even asked for.
    const Case cases[] = {
        {"room left: the download may take what is left, at most a file's limit", kMaxPromoBytes - 1000, true},
        {"nothing left", kMaxPromoBytes + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir documents;
        documents.write("big.dat", "");
        std::filesystem::resize_file(documents.file("big.dat"), c.bigBytes);  // sparse: costs no disk
        KitRig rig(documents);
        rig.start();
        rig.backend.net->answer(0, 200, served);
        rig.runUntil(100);
        ASSERT_EQ(rig.backend.net->started.size(), c.fetchesThePicture ? 2u : 1u);
        if (c.fetchesThePicture) {
            EXPECT_EQ(rig.backend.net->started[1].maxBytes, 1000u);
            // One byte more than the 1000 allowed: the kit has to measure what arrived and not
            // rely on the limit it passed along.
            rig.backend.net->answer(1, 200, std::string(1001, 'x'));  // a transport that let more through
            rig.runUntil(200);
        }
        rig.runUntil(1200);
        // Both cases refuse the exchange as a whole, so the served link must not appear even
        // though big.dat itself was present.
        EXPECT_EQ(rig.kit.rateThisAppURL(), "https://127.0.0.1/default-rate-page");
        EXPECT_FALSE(std::filesystem::exists(documents.file("a@2x.png")));
        EXPECT_FALSE(std::filesystem::exists(documents.file(kPromoDownloadFile)));
        EXPECT_EQ(std::filesystem::file_size(documents.file("big.dat")), c.bigBytes) << "what was there stays";
    }
}

TEST(PromotionKit, TheNextStartWithoutNetworkUsesTheSavedSettingsAsTheyStand) {
    TempDir documents;
    double firstDraw = 0;
    {
        // The first start finds no saved settings, takes the defaults, draws groupA and saves the
        // result for the second rig to find.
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
    // A number that has been saved is no longer -1, so it is kept and the group is not drawn
    // again.
    EXPECT_EQ(rig.kit.settings.testGroups.at("groupA"), firstDraw) << "test groups as saved";
    EXPECT_EQ(savedSettings(documents)["Google Play"]["testGroups"]["groupA"], firstDraw);
}

TEST(PromotionKit, ASavedFileThatCannotBeUsedIsKeptAsideAndTheDefaultsTakeItsPlace) {
    // Two ways to be unusable: text that does not parse, and valid JSON that has no section for
    // this store.
    for (const std::string& broken : {std::string("{ not json"), std::string(R"({"iTunes": {}})")}) {
        SCOPED_TRACE(broken);
        TempDir documents;
        documents.write(kPromoSettingsFile, broken);
        KitRig rig(documents);
        rig.start("none");
        rig.runUntil(1200);
        // The unusable text is preserved in full under the added ending, while the usual name is
        // free for the defaults.
        EXPECT_EQ(documents.read(std::string(kPromoSettingsFile) + ".broken"), broken);
        EXPECT_EQ(rig.kit.rateThisAppURL(), "https://127.0.0.1/default-rate-page");
        EXPECT_TRUE(savedSettings(documents).contains("Google Play"));
    }
}

TEST(PromotionKit, AnEmptyKeyWarnsAndUsesTheLocalSettings) {
    TempDir documents;
    KitRig rig(documents);
    // Unlike the key "none", which is a deliberate choice to stay off the network, an empty key
    // also raises an alert. The start-up must go on all the same and call back once.
    rig.start("");
    rig.runUntil(1200);
    const auto& alert = rig.platform.alerts.open();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "WARNING");
    EXPECT_EQ(alert->message, "No Key Set for DovirAra!");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(rig.backend.net->started.empty());
    EXPECT_EQ(rig.calledBackAt.size(), 1u);
}

TEST(PromotionKit, ADownloadThatLandsAfterTheTimeOutIsDiscarded) {
    struct Case {
        const char* what;
        double answeredAtMs;
    };
    // The first lands in the transport in the frame of the time-out, before the
    // kit hears of it; the second after the kit has dropped it.
    const Case cases[] = {{"landing as the time-out fires", 9980}, {"after the time-out", 10500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir documents;
        KitRig rig(documents);
        rig.start();
        // Answering the settings at once leaves the picture, request 1, as the one thing still
        // open when the time-out comes.
        rig.backend.net->answer(0, 200, servedSettings(R"([{"fileName": "a@2x.png", "type": "image", "suffix": "@2x"}])"));
        rig.runUntil(c.answeredAtMs);
        rig.backend.net->answer(1, 200, "late picture");
        rig.runUntil(11000);
        ASSERT_EQ(rig.calledBackAt.size(), 1u);
        EXPECT_NEAR(rig.calledBackAt[0], 10000, kFrameMs + 0.001);
        EXPECT_EQ(rig.kit.rateThisAppURL(), "https://127.0.0.1/default-rate-page");
        // The kit must cancel exactly the open download, once, in both cases, even if its data has
        // already reached the transport.
        EXPECT_EQ(rig.backend.net->cancelled, std::vector<RequestId>{rig.backend.net->started[1].id});
        EXPECT_FALSE(std::filesystem::exists(documents.file("a@2x.png")));
        EXPECT_FALSE(std::filesystem::exists(documents.file(kPromoDownloadFile)));
    }
}

TEST(PromotionKit, PicturesComeFromTheDocumentsOrTheAppsOwnImages) {
    TempDir documents;
    // The names cover a plain file alone, a plain file with an "@2x" twin and an "@2x" file alone.
    // savedData.txt exists as well, so its refusal below is due to its name and not to a missing
    // file.
    for (const char* name : {"got.png", "both.png", "both@2x.png", "only@2x.png", "savedData.txt"}) documents.write(name, name);
    KitRig rig(documents);  // 1280x720: "@2x"
    struct Case {
        const char* fileName;
        const char* path;
        std::string file;  // what the picture is made from; "": an empty group stands in
    };
    const Case cases[] = {
        {"got.png", "<promokit>", documents.file("got.png")},
        {"both.png", "<promokit>", documents.file("both@2x.png")},
        {"only.png", "<promokit>", documents.file("only@2x.png")},
        {"missing.png", "<promokit>", ""},
        {"../got.png", "<promokit>", ""},
        {"savedData.txt", "<promokit>", ""},
        {"missing.png", "Images/UI/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fileName) + " in " + c.path);
        Obj picture = rig.kit.getImage(c.fileName, c.path, 150, 76);
        // A caller gets an object even when no picture can be made; the type tells the two
        // outcomes apart.
        EXPECT_EQ(picture->type(), c.file.empty() ? ObjectType::group : ObjectType::image);
        if (!c.file.empty()) {
            EXPECT_EQ(rig.platform.images.fileFor(picture->imagePath), c.file);
        }
    }
}

TEST(PromotionKit, TwoChoicesInTheSameClockSecondDrawTheSameNumber) {
    TempDir documents;
    KitRig rig(documents);
    std::vector<PromoOption> options(3);
    std::vector<size_t> picks;
    // No frame runs inside this loop, so the clock stands still for all five choices.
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
    // The carousel link depends on the store's name, while the tracking ID comes from the
    // promotion options in the store's settings. Of these stores, only Google Play has both.
    const Case cases[] = {
        {"Google Play", {record.gPlovetteURL}, "default"}, {"Amazon", {record.aPlovetteURL}, ""},
        {"iTunes", {record.plovetteURL}, ""},              {"Ouya", {record.plovetteURL}, ""},
        {"Samsung", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        TempDir documents;
        KitRig rig(documents, c.store);
        // The key "none" loads the local settings without a request, and they have to be in force
        // before a promotion can be chosen from them.
        rig.start("none");
        rig.runUntil(1200);
        const PromoChoice choice = choosePromotion(rig.kit, c.store, record);
        EXPECT_EQ(choice.promoLinks, c.links);
        EXPECT_EQ(choice.promos.size(), c.links.size());
        // Samsung has no links and so no promotion names either; reading the first entry there
        // would go past the end of an empty list.
        if (!c.links.empty()) {
            EXPECT_EQ(choice.promos[0], "plovette");
        }
        // Tests the first character of the expected ID, so "" stands for no option chosen.
        EXPECT_EQ(choice.chosen, *c.trackingID != 0);
        EXPECT_EQ(choice.promoTrackingID, c.trackingID);
        if (choice.chosen) {
            EXPECT_EQ(choice.promoLink, "https://127.0.0.1/default-promo");
        }
    }
}

}  // namespace
}  // namespace tb::testing
