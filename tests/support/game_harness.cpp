// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/game_harness.h"

#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "shell/options.h"

namespace tb::testing {

// Builds a whole game on the headless backend for a test and talks to it through driver commands.
// The options become a platform config and a build record, from which GameHarness makes its parts
// and starts the asked scene; run then feeds a script to the driver and parses the JSON it prints,
// and the node searches pick matches out of such a tree. TempDir supplies the documents folder
// unless the caller passes one, which lets several games share the same files.
TempDir::TempDir() {
    std::random_device rd;
    path_ = (std::filesystem::temp_directory_path() / ("tillowby-test-" + std::to_string(rd()) + std::to_string(rd())))
                .string();
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code the removal does not throw on a file system error, which in a destructor
    // would end the process.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& content) const {
    // A name may hold folders, and opening a file does not create them: "a/b.txt" needs "a" first.
    std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
    std::ofstream(file(name), std::ios::binary) << content;
}

std::string TempDir::read(const std::string& name) const { return readFile(file(name)); }

std::string TempDir::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

namespace {

PlatformConfig configFor(const HarnessOptions& o, const std::string& documents) {
    PlatformConfig c;
    c.documentsDir = documents;
    c.resourcesDir = o.resources;
    c.seedSecond = o.seed;
    c.facts.environment = o.environment;
    // An empty option leaves the platform's own default in place.
    if (!o.platformName.empty()) c.facts.platformName = o.platformName;
    if (!o.model.empty()) c.facts.model = o.model;
    return c;
}

BuildRecord recordFor(const HarnessOptions& o) {
    Storage storage("/tmp", o.resources);
    Diagnostics quiet;
    quiet.setEnabled(false);
    BuildRecord r = loadBuildRecord(storage, quiet);
    // Only options with a value are passed on, so an empty store or bundle counts as not given.
    Options asked;
    if (!o.store.empty()) asked.store = o.store;
    if (!o.bundle.empty()) asked.bundle = o.bundle;
    std::string refused;
    applyBuildOptions(asked, r, refused);
    // Set last, so it replaces whatever address the record already holds.
    if (!o.promoServer.empty()) r.promoServer = o.promoServer;
    if (!o.promoCertificates.empty()) r.promoCertificates = o.promoCertificates;
    return r;
}

}  // namespace

// Members are initialised in the order they are declared, so documents_ is set before configFor
// reads its path. A folder passed in stays the caller's and must outlive the harness. The driver's
// callback holds this, so the harness must stay where it was built.
GameHarness::GameHarness(HarnessOptions o, const TempDir* documents)
    : ownDocuments_(documents ? nullptr : std::make_unique<TempDir>()),
      documents_(documents ? documents : ownDocuments_.get()),
      backend(o.width, o.height, o.network ? HeadlessNet::real : HeadlessNet::offline),
      platform(backend, configFor(o, documents_->path())),
      game(platform, recordFor(o)),
      driver(platform, [this] { return game.stateJson(); }) {
    game.start(o.scene);
}

std::vector<nlohmann::json> GameHarness::run(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    driver.run(in, out);
    std::vector<nlohmann::json> lines;
    std::istringstream printed(out.str());
    std::string line;
    while (std::getline(printed, line))
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Throws when the command prints nothing; lines after the first are dropped.
nlohmann::json GameHarness::query(const std::string& command) { return run(command).at(0); }

nlohmann::json GameHarness::state() { return driver.state(); }

std::vector<nlohmann::json> findNodes(const nlohmann::json& tree,
                                      const std::function<bool(const nlohmann::json&)>& match) {
    std::vector<nlohmann::json> out;
    // The walk has a named function type so that it can call itself. A parent comes before its
    // children, and the children of a match are searched too; each node must have a "children"
    // entry.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& n) {
        if (match(n)) out.push_back(n);
        for (const auto& c : n["children"]) walk(c);
    };
    walk(tree);
    return out;
}

std::vector<nlohmann::json> nodesNamed(const nlohmann::json& tree, const std::string& name) {
    return findNodes(tree, [&](const nlohmann::json& n) { return n["name"] == name; });
}

std::vector<nlohmann::json> nodesWithImage(const nlohmann::json& tree, const std::string& imageSuffix) {
    return findNodes(tree, [&](const nlohmann::json& n) {
        const std::string image = n["image"];
        // The length is compared first because the subtraction below would wrap round for a
        // shorter name. "Images/cow.png" against "cow.png" compares from position 14 - 7 = 7.
        return image.size() >= imageSuffix.size() &&
               image.compare(image.size() - imageSuffix.size(), imageSuffix.size(), imageSuffix) == 0;
    });
}

}  // namespace tb::testing
