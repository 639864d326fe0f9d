// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What keeps a benchmark's game in a window to itself: its saved files in a
// folder of this process's own (runs side by side must not share one),
// removed when the run ends, and a promotion server on a closed port of
// this machine, so nothing leaves it.
#include <string>

#include "shell/game.h"

namespace tb::bench {

class BenchDocuments {
public:
    // A fresh folder named after `bench` and this process.
    explicit BenchDocuments(const std::string& bench);
    ~BenchDocuments();
    BenchDocuments(const BenchDocuments&) = delete;
    BenchDocuments& operator=(const BenchDocuments&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The pack's build record, its promotion server moved to a closed local port.
BuildRecord offlineBuildRecord(const Platform& platform);

}  // namespace tb::bench
