#pragma once
// The one diagnostic print operation. Silent on devices; on the desktop and in
// the simulator it writes a line to standard error.
#include <string>

namespace tb {

class Diagnostics {
public:
    void print(const std::string& line) const;
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

private:
    bool enabled_ = true;
};

}  // namespace tb
