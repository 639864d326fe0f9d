// SPDX-License-Identifier: GPL-2.0-or-later
// The benchmark step of scripts/test.sh: a benchmark that crashes, aborts or
// fails fails the step; figures, however slow, never do.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

int runBenchAs(const std::string& mode) {
    // Appended piece by piece: GCC 12 warns wrongly (-Warray-bounds) on a
    // chain of + starting from a temporary string.
    std::string command = TILLOWBY_SOURCE_DIR;
    command += "/scripts/run-bench.sh ";
    command += TILLOWBY_FIXTURES;
    command += "/bench/fake_bench.sh ";
    command += mode;
    command += " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BenchRunner, CrashesFailTheRunAndSlowFiguresNever) {
    EXPECT_EQ(runBenchAs("slow"), 0);
    for (const char* mode : {"crash", "abort", "fail"}) EXPECT_NE(runBenchAs(mode), 0) << mode;
}

}  // namespace
