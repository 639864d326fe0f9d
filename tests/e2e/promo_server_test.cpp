// SPDX-License-Identifier: GPL-2.0-or-later
// The promotion kit against real servers on this machine, through the real
// network client: the project's own nginx set-up for the good path, and a
// scripted server for each fault. Every run starts on a fresh documents
// folder and must end on the title.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "platform/json_text.h"
#include "support/game_harness.h"
#include "support/program_run.h"
#include "support/promo_servers.h"

namespace tb::testing {
namespace {

namespace fs = std::filesystem;

// What a finished run leaves when no picture was fetched. The tests compare the whole folder with
// this set, so a leftover temporary or partial file fails them as surely as a missing one.
const std::set<std::string> kSavedFiles = {"savedData.txt", "stickerData.txt", "favoriteData.txt",
                                           "doviraraSettings.txt"};

// Lists one level and does not go into folders, though a folder's own name would show up. A set
// makes the comparison independent of the order in which the system lists entries.
std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

std::string unescaped(const std::string& path) {
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        // Needs two characters after the sign; a '%' nearer the end is copied as it is. In
        // "promoA%402x.png" the digits "40" give '@', i moves past them and the loop goes on at
        // "2x".
        if (path[i] == '%' && i + 2 < path.size()) {
            out += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += path[i];
        }
    }
    return out;
}

std::vector<std::string> unescaped(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    // Keeps the order, so comparing with a list also checks which request came first.
    for (const auto& p : paths) out.push_back(unescaped(p));
    return out;
}

nlohmann::json shippedDefaults() {
    // Read from the resources at each call, so the expected values follow the shipped file.
    return *parseJsonText(TempDir::readFile(std::string(TILLOWBY_RESOURCES_DIR) + "/doviraraDefaults.txt"));
}

HarnessOptions speakingTo(const std::string& server, const std::string& authority) {
    HarnessOptions o;
    // Turns the real network client on. `authority` is the certificate file against which the game
    // checks the server.
    o.network = true;
    o.promoServer = server;
    o.promoCertificates = authority;
    return o;
}

bool onTheTitle(GameHarness& game) {
    // The state alone is not enough: the start-up steps must have reached 7 and the logo must have
    // left the screen. A game still waiting for its settings is at step 0.
    return game.state()["currentState"] == "title" && game.state()["initStep"] == 7 &&
           nodesNamed(game.query("dump"), "logoMain").empty();
}

// The certificates are made once for the whole suite and shared by its tests through static
// pointers. Documents folders are made inside the tests, so no saved file passes from one test to
// another.
class PromoServers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        certificates = new TempDir;
        strangers = new TempDir;
        ASSERT_TRUE(makeCertificates(certificates->path()));
        // A second, unrelated authority from the same helper: its certificates are well formed and
        // fail just because the game is given the other one.
        ASSERT_TRUE(makeCertificates(strangers->path()));
    }
    static void TearDownTestSuite() {
        delete certificates;
        delete strangers;
    }
    static TempDir* certificates;  // trusted by the game
    static TempDir* strangers;     // another authority, never trusted
};
TempDir* PromoServers::certificates = nullptr;
TempDir* PromoServers::strangers = nullptr;

TEST_F(PromoServers, TheProjectsNginxServesTheSettingsAndOnlyThePictureOfThisDisplay) {
    // Declared before the server and the games, so the folders are removed last.
    TempDir content, state, documents;
    const std::string picture = TempDir::readFile(std::string(TILLOWBY_RESOURCES_DIR) +
                                                  "/tillowby/Images/UI/promoPlovette@2x.png");
    ASSERT_FALSE(picture.empty());
    // The parts are picked to show what the game touches: three sizes of one picture, a test group
    // still to be drawn (-1) beside one with a value, and a second store whose -1 must stay.
    const auto served = nlohmann::json::parse(R"({"Google Play": {
        "files": [{"fileName": "promoA.png", "type": "image", "suffix": ""},
                  {"fileName": "promoA@2x.png", "type": "image", "suffix": "@2x"},
                  {"fileName": "promoA@4x.png", "type": "image", "suffix": "@4x"}],
        "testGroups": {"drawn": -1, "fixed": 0.25},
        "links": {"rateThisAppURL": "https://127.0.0.1/served-rate-page"},
        "mainmenuPromo": [{"weighting": 1, "promoURL": "https://127.0.0.1/served-promo", "trackingID": "served",
                           "fileName": "promoA@2x.png", "path": "<promokit>", "width": 150, "height": 76,
                           "x": 90, "y": 48}]},
        "Amazon": {"files": [], "testGroups": {"drawn": -1}, "links": {"rateThisAppURL": "x"}}})");
    content.write("pk/settings/tillowby-free.js", served.dump(1));
    // The three names hold the same bytes, so the content cannot tell which one was fetched; the
    // request list and the folder can.
    for (const char* name : {"promoA.png", "promoA@2x.png", "promoA@4x.png"}) content.write(std::string("pk/files/") + name, picture);
    NginxPromoServer server(content.path(), state.file("nginx"));
    ASSERT_TRUE(server.ready()) << TempDir::readFile(state.file("nginx.log"));

    {
        // The inner block ends this game before its files are read and before a second one starts
        // on the same folder.
        GameHarness game(speakingTo(server.address(), server.authority()), &documents);
        game.advance(7000);
        EXPECT_TRUE(onTheTitle(game));
        const auto s = game.state();
        EXPECT_EQ(s["rateThisAppURL"], "https://127.0.0.1/served-rate-page");
        EXPECT_EQ(s["promoTrackingID"], "served");
        EXPECT_EQ(s["promoLink"], "https://127.0.0.1/served-promo");
        Obj button = game.game.dovirAra().getImage("promoA@2x.png", "<promokit>", 150, 76);
        EXPECT_EQ(button->type(), ObjectType::image);
    }
    // The exact list also shows what was not asked for: the base picture and the @4x one.
    EXPECT_EQ(unescaped(server.requestedPaths()),
              (std::vector<std::string>{"/pk/settings/tillowby-free.js", "/pk/files/promoA@2x.png"}));
    EXPECT_EQ(documents.read("promoA@2x.png"), picture) << "the whole file";
    std::set<std::string> expected = kSavedFiles;
    expected.insert("promoA@2x.png");
    EXPECT_EQ(filesIn(documents.path()), expected);

    auto saved = *parseJsonText(documents.read("doviraraSettings.txt"));
    // The game replaces the -1 of its own store by a number from 0 up to but not including 1. That
    // value differs from run to run, so it is checked by its range and then set back to -1, after
    // which the saved file can be compared whole.
    const double drawn = saved["Google Play"]["testGroups"]["drawn"];
    EXPECT_GE(drawn, 0);
    EXPECT_LT(drawn, 1);
    EXPECT_EQ(saved["Amazon"]["testGroups"]["drawn"], -1);
    saved["Google Play"]["testGroups"]["drawn"] = -1;
    EXPECT_EQ(saved, served) << "the served settings, saved whole";

    GameHarness again(speakingTo(server.address(), server.authority()), &documents);
    again.advance(7000);
    EXPECT_TRUE(onTheTitle(again));
    // The server's list runs on over both starts, so the second adds one entry to the first two.
    EXPECT_EQ(unescaped(server.requestedPaths()),
              (std::vector<std::string>{"/pk/settings/tillowby-free.js", "/pk/files/promoA@2x.png",
                                        "/pk/settings/tillowby-free.js"}))
        << "the second start fetches the settings but no file";
}

// Settings for promotion pictures NAME.png, NAME@2x.png and NAME@4x.png, and
// a button that names the base one, as the maker writes them.
nlohmann::json settingsForPictures(const std::string& name) {
    nlohmann::json files = nlohmann::json::array();
    for (const char* suffix : {"", "@2x", "@4x"})
        files.push_back({{"fileName", name + suffix + ".png"}, {"type", "image"}, {"suffix", suffix}});
    // The extra pair of braces after mainmenuPromo makes a list of one promotion. json::object()
    // is written out because bare braces would give null instead of an empty object.
    return {{"Google Play",
             {{"files", files},
              {"testGroups", nlohmann::json::object()},
              {"links", {{"rateThisAppURL", "https://127.0.0.1/served-rate-page"}}},
              {"mainmenuPromo", {{{"weighting", 1}, {"promoURL", "https://127.0.0.1/served-promo"},
                                  {"trackingID", name}, {"fileName", name + ".png"}, {"path", "<promokit>"},
                                  {"width", 150}, {"height", 76}, {"x", 90}, {"y", 48}}}}}}};
}

// Serves the pack's own promotion picture in its three sizes as NAME*.png.
void servePictures(const TempDir& content, const std::string& name) {
    // A second call with another name overwrites the settings but leaves the earlier pictures on
    // the server, so an old picture goes unlisted without going missing.
    content.write("pk/settings/tillowby-free.js", settingsForPictures(name).dump(1));
    for (const char* suffix : {"", "@2x", "@4x"})
        content.write("pk/files/" + name + suffix + ".png",
                      TempDir::readFile(std::string(TILLOWBY_RESOURCES_DIR) + "/tillowby/Images/UI/promoPlovette" +
                                        suffix + ".png"));
}

// Taps the title's promotion button where it shows; true when the parental gate opens.
bool tapOpensTheGate(GameHarness& game) {
    const auto button = nodesNamed(game.query("dump"), "promo");
    // No button or more than one counts as failure, so the tap cannot land on an arbitrary one.
    if (button.size() != 1) return false;
    // dump() writes the numbers as text, ready to be put into the script.
    const std::string x = button[0]["x"].dump(), y = button[0]["y"].dump();
    game.run("touch began " + x + " " + y + "\nadvance 17\ntouch ended " + x + " " + y + "\nadvance 17");
    return game.state()["currentState"] == "parentalGate";
}

TEST_F(PromoServers, TheButtonShowsThePictureOfThisDisplayOnEveryScreen) {
    struct Case {
        int width, height;
        std::string suffix;
    };
    // The settings name promoA.png for the button on all three screens; the suffix here is the one
    // the game itself has to choose for that size.
    const Case cases[] = {{640, 480, ""}, {1280, 720, "@2x"}, {2560, 1440, "@4x"}};
    TempDir content, state;
    servePictures(content, "promoA");
    NginxPromoServer server(content.path(), state.file("nginx"));
    ASSERT_TRUE(server.ready()) << TempDir::readFile(state.file("nginx.log"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // A new folder for each screen, so no picture fetched for an earlier one is there already.
        // The server is shared, hence 3 * 2 = 6 requests at the end.
        TempDir documents;
        HarnessOptions o = speakingTo(server.address(), server.authority());
        o.width = c.width;
        o.height = c.height;
        GameHarness game(o, &documents);
        game.advance(7000);
        ASSERT_TRUE(onTheTitle(game));
        EXPECT_EQ(game.state()["promoTrackingID"], "promoA") << "the served settings are accepted";
        const std::string picture = "promoA" + c.suffix + ".png";
        EXPECT_EQ(filesIn(documents.path()).count(picture), 1u);
        const auto button = nodesNamed(game.query("dump"), "promo");
        ASSERT_EQ(button.size(), 1u);
        EXPECT_EQ(button[0]["type"], "image");
        // Compares the file behind the drawn image with the downloaded one, which rules out a
        // button that falls back to the picture in the resources.
        EXPECT_EQ(game.platform.images.fileFor(button[0]["image"]), documents.file(picture));
        EXPECT_TRUE(tapOpensTheGate(game));
    }
    EXPECT_EQ(unescaped(server.requestedPaths()).size(), 6u) << "each screen fetched the settings and one picture";
}

TEST_F(PromoServers, FilesTheNewSettingsNoLongerListAreRemovedAtTheirExchange) {
    TempDir content, state, documents;
    servePictures(content, "promoA");
    NginxPromoServer server(content.path(), state.file("nginx"));
    ASSERT_TRUE(server.ready()) << TempDir::readFile(state.file("nginx.log"));
    {
        GameHarness game(speakingTo(server.address(), server.authority()), &documents);
        game.advance(7000);
        ASSERT_TRUE(onTheTitle(game));
    }
    std::set<std::string> expected = kSavedFiles;
    expected.insert("promoA@2x.png");
    // An ASSERT, because the removal checked below would mean nothing if the first picture had not
    // arrived.
    ASSERT_EQ(filesIn(documents.path()), expected);
    const std::string savedBefore = documents.read("savedData.txt");

    servePictures(content, "promoB");
    GameHarness game(speakingTo(server.address(), server.authority()), &documents);
    game.advance(7000);
    ASSERT_TRUE(onTheTitle(game));
    EXPECT_EQ(game.state()["promoTrackingID"], "promoB");
    // Exactly one name changes for another. The comparison also fails if the clearing takes one of
    // the game's own saved files along.
    expected.erase("promoA@2x.png");
    expected.insert("promoB@2x.png");
    EXPECT_EQ(filesIn(documents.path()), expected) << "promoA@2x.png is listed no more";
    EXPECT_TRUE(tapOpensTheGate(game));
}

TEST_F(PromoServers, EachFaultEndsOnTheTitleWithTheShippedDefaults) {
    struct Case {
        const char* mode;
        std::vector<std::string> requested;
        bool trusted = true;
        bool bigFileThere = false;  // a listed file of 30 MiB is there already
    };
    const std::string settings = "/pk/settings/tillowby-free.js";
    const std::string file = "/pk/files/promoA@2x.png";
    // The requests show how far each run gets. Settings alone means they were turned down before
    // any file was asked for; with a file, the fault came at the download. An empty list, for the
    // stranger's certificate, means that not even the settings were requested. In "second-missing"
    // the first picture was fetched, yet it must not remain either.
    const Case cases[] = {
        {"garbage", {settings}},        {"status500", {settings}},  {"missing", {settings, file}},
        {"cut", {settings, file}},      {"parent", {settings}},     {"separator", {settings}},
        {"huge", {settings}},           {"good", {}, false},        {"own-saved", {settings}},
        {"own-temp", {settings}},       {"own-lock", {settings}},   {"many", {settings}},
        {"second-missing", {settings, file, "/pk/files/promoB@2x.png"}},
        {"budget", {settings, file}, true, true},
    };
    // Checked before the loop as well, since a file of this name left by something else would make
    // the check after each case misleading.
    ASSERT_FALSE(fs::exists(fs::temp_directory_path() / "escape.png"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TempDir work, documents;
        std::set<std::string> expected = kSavedFiles;
        if (c.bigFileThere) {
            documents.write("big.dat", "");
            // 30u << 20 is 31,457,280 bytes. The file counts by its length, and it must still be
            // there afterwards, which is why it joins the expected set.
            fs::resize_file(documents.file("big.dat"), 30u << 20);  // sparse: costs no disk
            expected.insert("big.dat");
        }
        // The server's certificate changes with the case while the game is given the same ca.pem
        // each time, so a stranger's server fails on the certificate alone.
        ScriptedPromoServer server(c.mode, (c.trusted ? certificates : strangers)->path(), work.file("requests.log"));
        ASSERT_TRUE(server.ready());
        {
            GameHarness game(speakingTo(server.address(), certificates->file("ca.pem")), &documents);
            // These faults show themselves without the 10 s time-out, so 5 s must be enough to
            // reach the title.
            game.advance(5000);
            EXPECT_TRUE(onTheTitle(game));
            EXPECT_EQ(game.state()["rateThisAppURL"], shippedDefaults()["Google Play"]["links"]["rateThisAppURL"]);
        }
        EXPECT_EQ(server.requestedPaths(), c.requested);
        // The whole file is compared, so a mixture of served and shipped values would fail too.
        EXPECT_EQ(*parseJsonText(documents.read("doviraraSettings.txt")), shippedDefaults());
        EXPECT_EQ(filesIn(documents.path()), expected) << "no partial file, nothing fetched, nothing else";
        EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "escape.png"));
    }
}

TEST_F(PromoServers, AnAnswerHeldBackDelaysTheTitleByTheTimeOutInRealTime) {
    TempDir work, documents;
    ScriptedPromoServer server("hold", certificates->path(), work.file("requests.log"));
    ASSERT_TRUE(server.ready());
    const auto started = std::chrono::steady_clock::now();
    GameHarness game(speakingTo(server.address(), certificates->file("ca.pem")), &documents);
    // Stops 100 ms short of the 10 s time-out, so the game must still be at its first step.
    game.advance(9900);
    EXPECT_EQ(game.state()["initStep"], 0) << "still waiting for the settings";
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // While a network answer is awaited, virtual time has to keep to real time; otherwise 9900
    // virtual milliseconds could pass in a moment and the time-out would strike before a real
    // server could reply. The 0.1 s between 9.9 and 9.8 is slack for measuring.
    EXPECT_GE(waited, 9.8) << "the virtual clock ran ahead of the real one";
    game.advance(2500);  // 12.4 s: time-out at 10 s, then the steps and the logo's fade-out
    EXPECT_TRUE(onTheTitle(game));
    EXPECT_EQ(*parseJsonText(documents.read("doviraraSettings.txt")), shippedDefaults());
}

TEST_F(PromoServers, ADownloadLandingAfterTheTimeOutIsDroppedWithNothingLeft) {
    TempDir work, documents;
    ScriptedPromoServer server("slow-file", certificates->path(), work.file("requests.log"));
    ASSERT_TRUE(server.ready());
    {
        GameHarness game(speakingTo(server.address(), certificates->file("ca.pem")), &documents);
        // The settings have come by now but the picture has not. The time-out drops both, so the
        // title shows the shipped defaults.
        game.advance(12500);  // the time-out at 10 s, then the title
        EXPECT_TRUE(onTheTitle(game));
        EXPECT_EQ(game.state()["rateThisAppURL"], shippedDefaults()["Google Play"]["links"]["rateThisAppURL"]);
        // The server sends the file only now, after the time-out, however
        // slowly the virtual clock kept up with the real one.
        work.write("requests.log.release", "");
        // A real sleep, because the server runs outside the virtual clock and needs actual time to
        // notice the release file and send. The short advance after it gives the game the chance
        // to handle what arrived.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        game.advance(100);
    }
    // Shows that the picture was really asked for, so its absence from the folder comes from being
    // dropped.
    EXPECT_EQ(server.requestedPaths(),
              (std::vector<std::string>{"/pk/settings/tillowby-free.js", "/pk/files/promoA@2x.png"}));
    EXPECT_EQ(filesIn(documents.path()), kSavedFiles) << "the late picture is not renamed into place";
}

TEST_F(PromoServers, PromotionsWhosePicturesLieOutsideTheirPlaceAreLeftOutAndSaidSo) {
    TempDir work, documents;
    ScriptedPromoServer server("outside-paths", certificates->path(), work.file("requests.log"));
    ASSERT_TRUE(server.ready());
    GameHarness game(speakingTo(server.address(), certificates->file("ca.pem")), &documents);
    ::testing::internal::CaptureStderr();
    game.advance(7000);
    // The capture starts before the advance and ends here, so it holds what the game prints while
    // it takes in the settings.
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(onTheTitle(game));
    EXPECT_EQ(game.state()["rateThisAppURL"], "https://127.0.0.1/served-rate-page") << "the settings are accepted";
    EXPECT_EQ(game.state()["promoTrackingID"], "inside") << "the only promotion left";
    // Three ways of leaving the permitted place: climbing out with "..", an absolute path, and
    // naming a saved file as if it were a fetched picture. Each must be quoted in the message, and
    // the settings around them still count.
    for (const char* refused : {"\"Images/UI/../../../\"", "\"/etc/\"", "\"savedData.txt\" in \"<promokit>\""})
        EXPECT_NE(printed.find(refused), std::string::npos) << refused << " in\n" << printed;
    const auto button = nodesNamed(game.query("dump"), "promo");
    ASSERT_EQ(button.size(), 1u);
    // The promotion that remains names a picture from the resources, so the button shows without
    // any download.
    EXPECT_EQ(button[0]["image"], "tillowby/Images/UI/promoPlovette.png");
}

// A plain TEST, as the options are refused before a server or a certificate would be needed.
TEST(PromoOptions, TheProgramRefusesAServerItWouldNotSpeakTo) {
    TempDir dir;
    // In turn: an unknown scheme, a path after the port, plain http, and a certificate file that
    // does not exist.
    const std::vector<std::string> refused = {"--promo-server ftp://127.0.0.1:9", "--promo-server https://127.0.0.1:9/pk",
                                              "--promo-server http://127.0.0.1:9", "--promo-ca " + dir.file("none.pem")};
    for (const std::string& args : refused) {
        const auto [code, printed] = runBinary("--headless " + args);
        EXPECT_EQ(code, 2) << args;
        // Cuts the arguments at the first space, so "--promo-ca" or "--promo-server" itself must
        // appear in the message.
        EXPECT_NE(printed.find(args.substr(0, args.find(' '))), std::string::npos) << printed;
    }
}

}  // namespace
}  // namespace tb::testing
