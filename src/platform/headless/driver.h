// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The headless driver: runs the platform on a virtual clock (1000/60 ms a
// frame) and takes one command a line from a script, printing one JSON line
// for each query. The language is described in docs/headless-driver.md.
#include <functional>
#include <iosfwd>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/platform.h"
#include "platform/render/shot_writer.h"

namespace tb {

constexpr double kFrameMs = 1000.0 / 60.0;

// The display tree from `root` down, as the "dump" query prints it.
nlohmann::json dumpTree(const DisplayObject& root);

class HeadlessDriver {
public:
    // `gameState` adds the game's shared state to the "state" query.
    HeadlessDriver(Platform& platform, std::function<nlohmann::json()> gameState);

    // Runs frames until `ms` of virtual time have passed: as fast as it can,
    // but no faster than real time while a network request is in flight.
    void advance(double ms);
    // Runs one command line; returns false after "quit" or once the game
    // asked the program to end.
    bool execute(const std::string& line, std::ostream& out);
    // Runs every line of a stream until "quit" or its end.
    void run(std::istream& in, std::ostream& out);

    nlohmann::json state() const;
    const ShotWriter& shots() const { return shots_; }

private:
    Platform& platform_;
    std::function<nlohmann::json()> gameState_;
    ShotWriter shots_;
};

}  // namespace tb
