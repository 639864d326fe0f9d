// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one diagnostic channel, on standard error. A line about something
// wrong (a missing picture, a save that failed) is printed unless the channel
// is silent (on devices); a note about a normal run (a screen's controls
// becoming active, the promotion kit's exchange) only when it is verbose too.
// Every module of the platform prints through it, each with a prefix of its own.
#include <string>

namespace tb {

class Diagnostics {
public:
    explicit Diagnostics(bool enabled = true, bool verbose = true) : enabled_(enabled), verbose_(verbose) {}
    void print(const std::string& line) const;
    void note(const std::string& line) const {
        if (verbose_) print(line);
    }
    void setEnabled(bool on) { enabled_ = on; }
    void setVerbose(bool on) { verbose_ = on; }
    bool enabled() const { return enabled_; }
    bool verbose() const { return enabled_ && verbose_; }

private:
    bool enabled_ = true;
    bool verbose_ = true;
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
    void note(const std::string& line) const {
        if (channel_) channel_->note(prefix_ + line);
    }

private:
    const Diagnostics* channel_ = nullptr;
    std::string prefix_;
};

}  // namespace tb
