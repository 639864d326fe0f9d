// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The whole game on the headless backend in this process, with a fresh
// documents folder, driven by the same commands as `tillowby --headless`.
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/headless/driver.h"
#include "platform/headless/headless_backend.h"
#include "shell/game.h"

namespace tb::testing {

// A new empty folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
    // The whole of any file, "" when it cannot be read.
    static std::string readFile(const std::string& path);

private:
    std::string path_;
};

struct HarnessOptions {
    int width = 1280, height = 720;
    int scene = 0;
    std::string resources = TILLOWBY_RESOURCES_DIR;
    // A store build, as with --store: the promotion kit, the rate prompt and
    // the review card are there. An empty store and bundle give the desktop
    // build, as with neither option.
    std::string store = "Google Play";
    std::string bundle, platformName, environment = "simulator", model;
    long long seed = 1;
    // With `network` the game speaks to `promoServer` through the real
    // client; without it every request fails at once, as offline.
    bool network = false;
    std::string promoServer, promoCertificates;
};

// The headless backend, noting which pictures the game has made ready
// ahead (the headless backend itself prepares none).
class PictureNotingBackend : public HeadlessBackend {
public:
    using HeadlessBackend::HeadlessBackend;
    void prepareImage(const std::string& packPath) override { prepared.push_back(packPath); }
    void prepareAhead(const std::string& packPath) override { prepared.push_back(packPath); }
    void noteImage(const std::string& packPath) override { noted.push_back(packPath); }
    void prepareShown(const DisplayObject& object) override { shown.push_back(object.imagePath); }
    void setAside(const DisplayObject& object) override { setAsideObjects.push_back(object.imagePath); }
    void releaseMask(const std::string& packPath) override { releasedMasks.push_back(packPath); }
    std::vector<std::string> releasedMasks;
    // Pack paths of the pictures; of the objects, for the last two.
    std::vector<std::string> prepared, noted, shown, setAsideObjects;
};

class GameHarness {
public:
    explicit GameHarness(HarnessOptions options = {}, const TempDir* documents = nullptr);

    // Runs driver commands (one a line) and returns the JSON lines printed.
    std::vector<nlohmann::json> run(const std::string& script);
    // The one answer of a query.
    nlohmann::json query(const std::string& command);
    void advance(double ms) { driver.advance(ms); }
    nlohmann::json state();

    const std::string& documentsDir() const { return documents_->path(); }

    std::unique_ptr<TempDir> ownDocuments_;
    const TempDir* documents_;
    PictureNotingBackend backend;
    Platform platform;
    Game game;
    HeadlessDriver driver;
};

// Depth-first search of a "dump" tree.
std::vector<nlohmann::json> findNodes(const nlohmann::json& tree, const std::function<bool(const nlohmann::json&)>& match);
std::vector<nlohmann::json> nodesNamed(const nlohmann::json& tree, const std::string& name);
std::vector<nlohmann::json> nodesWithImage(const nlohmann::json& tree, const std::string& imageSuffix);

}  // namespace tb::testing
