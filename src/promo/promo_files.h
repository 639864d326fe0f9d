// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The files of the promotion kit in the documents directory and the rules
// that keep it to them: which names a settings text may make the kit write,
// how many and how large, and where an option's picture may come from.
#include <cstddef>
#include <string>
#include <vector>

namespace tb {

extern const char* const kPromoSettingsFile;
extern const char* const kPromoDefaultsFile;
// An option's `path` that names a downloaded file of the documents directory.
extern const char* const kPromoKitPath;
// Where a download lands before the kit gives it its own name: a name no
// settings text may list, so a download the kit no longer wants can never
// take the place of another file.
extern const char* const kPromoDownloadFile;

// What one settings text may make the kit keep in the documents directory.
constexpr size_t kMaxPromoFiles = 32;
constexpr size_t kMaxPromoBytes = size_t{32} << 20;

// True for a name that stays inside its folder: not empty, no path
// separator, not "." or "..".
bool isPlainFileName(const std::string& name);

// True for a plain name that is none of the game's own files: not a saved
// file, the kit's settings or its download, nothing their writes leave
// beside them ("NAME." followed by anything) and no lock file. Letter case
// does not count, as on the file systems that ignore it.
bool isPromoFileName(const std::string& name);

// Why a settings text's `files` list (their names, in order) cannot be
// used, or "" when it can: more than kMaxPromoFiles files, or a name that
// is not isPromoFileName.
std::string refusalOfFileNames(const std::vector<std::string>& names);

// True when an option's picture stays in its place: with `path`
// "<promokit>" a file the kit may own (isPromoFileName); otherwise `path`
// followed by `fileName`, a relative path inside the content pack: not
// absolute, no "..", no backslash or drive colon.
bool staysInItsPlace(const std::string& path, const std::string& fileName);

}  // namespace tb
