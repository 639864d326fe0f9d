// SPDX-License-Identifier: GPL-2.0-or-later
#include "fuzz_rig.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tb::fuzz {

namespace fs = std::filesystem;

// Gives the fuzz targets a failure stop, a scratch folder per process and a silenced headless
// platform. A failed check aborts, which skips destructors, so a scratch folder can outlive its
// process; the constructor empties whatever it finds under its name. Errors while removing files
// are ignored, but failing to create a folder throws.
void check(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "INVARIANT BROKEN: %s\n", what.c_str());
    std::abort();
}

ScratchDir::ScratchDir(const std::string& label) {
    // A memory-backed folder where there is one: saves flush to disk, and
    // the fuzzers save hundreds of times a second.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    // Label and process id together keep targets running side by side out of each other's files.
    path_ = (base / ("tillowby-fuzz-" + label + "-" + std::to_string(getpid()))).string();
    fs::create_directories(path_);
    clear();
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void ScratchDir::clear() const {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path_, ec)) fs::remove_all(entry.path(), ec);
}

// The name may include subfolders, made here as needed; an existing file is replaced whole.
void ScratchDir::write(const std::string& name, std::string_view content) const {
    const fs::path file = fs::path(path_) / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
}

// A file that cannot be opened reads as empty text, so only exists() tells it from an empty one.
std::string ScratchDir::read(const std::string& name) const {
    std::ifstream in(fs::path(path_) / name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool ScratchDir::exists(const std::string& name) const { return fs::exists(fs::path(path_) / name); }

std::string resourcesDir() {
    if (const char* dir = std::getenv("TILLOWBY_FUZZ_RESOURCES")) return dir;
    return TILLOWBY_RESOURCES_DIR;
}

namespace {

PlatformConfig quietConfig(const std::string& documents, const std::string& resources) {
    PlatformConfig c;
    c.documentsDir = documents;
    c.resourcesDir = resources;
    c.seedSecond = 1;
    c.facts.environment = "device";  // keeps the diagnostics silent from the start
    return c;
}

}  // namespace

// The backend is declared before the platform, so it is built first and destroyed last, as the
// platform is constructed on it.
QuietPlatform::QuietPlatform(const std::string& documents, const std::string& resources)
    : backend(1280, 720, HeadlessNet::offline), platform(backend, quietConfig(documents, resources)) {
    platform.diagnostics.setEnabled(false);
}

}  // namespace tb::fuzz
