// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A folder of test pictures of its own under the temporary directory, read
// through the platform's storage and picture files as the game reads its
// pack, with a font library for texts; the folder goes with it.
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/diagnostics.h"
#include "platform/fonts.h"
#include "platform/images.h"
#include "platform/render/font_library.h"
#include "platform/storage.h"

namespace tb::testing {

struct PictureFolder {
    // `name` tells this test's folder from others'; pictures go in dir / "pics".
    PictureFolder(const std::string& name, const std::string& imageSuffix)
        : dir(made(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))),
          storage(dir.string(), dir.string()),
          images(storage, diagnostics, imageSuffix),
          fonts(registry, diagnostics) {}
    ~PictureFolder() { std::filesystem::remove_all(dir); }
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;

    std::filesystem::path dir;
    Diagnostics diagnostics;
    Storage storage;
    ImageFiles images;
    FontRegistry registry;  // fonts added here are found by `fonts`
    FontLibrary fonts;

private:
    static std::filesystem::path made(const std::filesystem::path& dir) {
        std::filesystem::create_directories(dir / "pics");
        return dir;
    }
};

}  // namespace tb::testing
