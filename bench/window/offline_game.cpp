// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench/window/offline_game.h"

#include <filesystem>

#include <unistd.h>

#include "platform/platform.h"

namespace tb::bench {

// Gives a run an empty folder in the system's temporary directory for as long as the object lives,
// and a build record with a local promotion server.
BenchDocuments::BenchDocuments(const std::string& bench)
    : path_((std::filesystem::temp_directory_path() / ("tillowby-" + bench + "-" + std::to_string(::getpid())))
                .string()) {
    // Process ids come round again, so a leftover folder may exist.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

BenchDocuments::~BenchDocuments() {
    // Keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

BuildRecord offlineBuildRecord(const Platform& platform) {
    BuildRecord version = loadBuildRecord(platform.storage, platform.diagnostics);
    version.promoServer = "https://127.0.0.1:9";
    return version;
}

}  // namespace tb::bench
