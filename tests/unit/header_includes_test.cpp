// SPDX-License-Identifier: GPL-2.0-or-later
// Headers declare JSON through <nlohmann/json_fwd.hpp>; the whole library is
// included by the .cpp files that use it, so it is not compiled into every
// file that merely passes a document along.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tb {
namespace {

TEST(HeaderIncludes, NoHeaderIncludesTheWholeJsonLibrary) {
    namespace fs = std::filesystem;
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
            for (int number = 1; std::getline(in, line); ++number) {
                std::erase_if(line, [](char c) { return c == ' ' || c == '\t'; });
                EXPECT_FALSE(line.starts_with("#include<nlohmann/json.hpp>")) << entry.path().string() << ":" << number;
            }
        }
    }
    EXPECT_GT(headers, 0) << "no headers found under " << TILLOWBY_SOURCE_DIR;
}

}  // namespace
}  // namespace tb
