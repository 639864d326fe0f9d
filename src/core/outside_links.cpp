// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/outside_links.h"

#include <algorithm>
#include <cctype>

namespace tb {

namespace {

std::string lower(std::string s) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The scheme of an address: a letter, then letters, digits, "+", "-" or ".",
// up to the first ":"; "" when there is none.
std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return "";
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return "";
    }
    // Lower case lets "HTTPS:" match "https"; the length stays the same, which isSafeAddress
    // relies on to find the rest of the address.
    return lower(url.substr(0, colon));
}

}  // namespace

bool isSafeAddress(const std::string& url, const std::vector<std::string>& storeSchemes) {
    // Read as unsigned, bytes from 0x80 up are not mistaken for control characters, so UTF-8 text
    // passes this loop.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    const std::string scheme = schemeOf(url);
    if (scheme.empty()) return false;
    const std::string rest = url.substr(scheme.size() + 1);
    if (scheme == "https" || scheme == "http") {
        // A host must follow the two slashes.
        return rest.size() > 2 && rest.rfind("//", 0) == 0 && rest[2] != '/';
    }
    if (rest.empty()) return false;
    return std::any_of(storeSchemes.begin(), storeSchemes.end(),
                       [&](const std::string& s) { return !s.empty() && lower(s) == scheme; });
}

void OutsideLinks::grantScreen(Screen screen) {
    // Outside a gated action this changes nothing, so a screen cannot give itself the pass later.
    if (gatedAction_) grantedScreen_ = screen;
}

bool OutsideLinks::passed() const {
    // The grant is tied to one screen: while another shows, the pass rests, and it counts again on
    // return unless endScreen has dropped it.
    return gatedAction_ || (grantedScreen_ && app_.screens.is(*grantedScreen_));
}

bool OutsideLinks::open(const std::string& url) {
    if (!passed()) {
        app_.print("Refused to open \"" + url + "\": the parental gate was not passed for it");
        return false;
    }
    if (!isSafeAddress(url, app_.version.storeSchemes)) {
        app_.print("Refused to open \"" + url + "\": only https, http and this build's store addresses open");
        return false;
    }
    app_.platform.alerts.openURL(url);
    return true;
}

}  // namespace tb
