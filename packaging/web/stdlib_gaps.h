// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the browser build's standard library (emscripten 3.1.6's libc++)
// lacks and the game uses: std::bit_cast, std::from_chars for doubles, and
// renameat2 (its C library's).
// Included before every source of the browser build only.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

namespace std {
// As the standard's: no leading space or plus, no hexadecimal in the general
// format; read with strtod, which the browser build keeps in the "C" locale.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    const char* start = first;
    if (start != last && *start == '-') ++start;
    if (start == last || *start == '+' || *start == ' ' || *start == '\t' || *start == '\n' || *start == '\r')
        return {first, errc::invalid_argument};
    string text(first, last);
    const size_t sign = static_cast<size_t>(start - first);
    if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X'))
        text.resize(sign + 1);
    char* end = nullptr;
    errno = 0;
    const double parsed = strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc{}};
}
}  // namespace std

#if !defined(RENAME_NOREPLACE)
#define RENAME_NOREPLACE 1
// The page runs one thread: nothing takes the name between the look and the rename.
inline int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    struct stat taken;
    if ((flags & RENAME_NOREPLACE) && ::fstatat(toFolder, to, &taken, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(fromFolder, from, toFolder, to);
}
#endif
