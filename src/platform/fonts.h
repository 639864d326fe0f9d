// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Font names the game uses, mapped to font files; read by whatever draws texts.
#include <map>
#include <string>

namespace tb {

class FontRegistry {
public:
    void add(const std::string& name, const std::string& file) { files_[name] = file; }
    // File of a font name; the first registered font stands in for unknown names.
    std::string fileFor(const std::string& name) const;
    bool empty() const { return files_.empty(); }
    uint64_t version() const { return files_.size(); }

private:
    std::map<std::string, std::string> files_;
};

inline std::string FontRegistry::fileFor(const std::string& name) const {
    auto it = files_.find(name);
    if (it != files_.end()) return it->second;
    return files_.empty() ? std::string() : files_.begin()->second;
}

}  // namespace tb
