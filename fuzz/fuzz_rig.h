// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What every fuzz target shares: a quiet platform on the headless backend
// (no window, no sound device, no network) over a documents folder of its
// own, and a check that stops the run with a message when an invariant
// breaks, so libFuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace tb::fuzz {

// Stops the process (libFuzzer saves the input as a crash) when `ok` is false.
void check(bool ok, const std::string& what);

// The fuzzed bytes as text.
inline std::string_view textOf(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder under the system's temporary folder, made empty on request and
// removed at the end of the process.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& label);
    ~ScratchDir();
    const std::string& path() const { return path_; }
    void clear() const;
    void write(const std::string& name, std::string_view content) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::string path_;
};

// The content pack this build reads (the build's resources folder).
std::string resourcesDir();

// A platform with its diagnostics silenced, on the headless backend with an
// offline network.
struct QuietPlatform {
    QuietPlatform(const std::string& documents, const std::string& resources);
    HeadlessBackend backend;
    Platform platform;
};

}  // namespace tb::fuzz
