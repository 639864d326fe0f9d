#pragma once
// The one diagnostic channel. Silent on devices; on the desktop and in the
// simulator it writes a line to standard error. Every module of the platform
// prints through it, each with a prefix of its own.
#include <string>

namespace tb {

class Diagnostics {
public:
    explicit Diagnostics(bool enabled = true) : enabled_(enabled) {}
    void print(const std::string& line) const;
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

private:
    bool enabled_ = true;
};

// A module's lines on the channel, each led by the module's prefix
// ("fonts: ", "audio: ", ...). Not yet connected to a channel, it is silent.
class ModuleDiagnostics {
public:
    ModuleDiagnostics() = default;
    ModuleDiagnostics(const Diagnostics& channel, std::string prefix) : channel_(&channel), prefix_(std::move(prefix)) {}
    void print(const std::string& line) const {
        if (channel_) channel_->print(prefix_ + line);
    }

private:
    const Diagnostics* channel_ = nullptr;
    std::string prefix_;
};

}  // namespace tb
