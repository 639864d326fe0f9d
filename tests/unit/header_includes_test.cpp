// SPDX-License-Identifier: GPL-2.0-or-later
// Headers declare JSON through <nlohmann/json_fwd.hpp>; the whole library is
// included by the .cpp files that use it, so it is not compiled into every
// file that merely passes a document along.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace tb {
namespace {

TEST(HeaderIncludes, NoHeaderIncludesTheWholeJsonLibrary) {
    namespace fs = std::filesystem;
    const std::regex whole(R"(^\s*#\s*include\s*<nlohmann/json\.hpp>)");
    int headers = 0;
    for (const char* folder : {"src", "tests", "bench", "fuzz"}) {
        const fs::path root = fs::path(TILLOWBY_SOURCE_DIR) / folder;
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".hpp")) continue;
            ++headers;
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number)
                EXPECT_FALSE(std::regex_search(line, whole)) << entry.path().string() << ":" << number;
        }
    }
    EXPECT_GT(headers, 0) << "no headers found under " << TILLOWBY_SOURCE_DIR;
}

}  // namespace
}  // namespace tb
