// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where the parents' kept pictures go: a "Tillowby" folder in the user's
// pictures folder, found by the XDG user-dirs rules.
#include <string>

#include "platform/locations.h"

namespace tb {

// The user's pictures folder: XDG_PICTURES_DIR from the environment, else
// its line in $XDG_CONFIG_HOME/user-dirs.dirs (HOME/.config when unset),
// else HOME/Pictures; "" when there is no home. Only absolute paths count,
// a leading "$HOME/" standing for the home folder.
std::string picturesDirectory(const EnvLookup& env);

// A file name in `folder` not used by anything there: "`stem`.png", else
// "`stem` 2.png", "`stem` 3.png", ...
std::string freePictureName(const std::string& folder, const std::string& stem);

// Writes `bytes`' PNG by `write` (given a path) under a fresh name as
// freePictureName chooses, never over an existing file, even one made
// meanwhile; the path written, or "" on failure.
std::string keepPicture(const std::string& folder, const std::string& stem,
                        const std::function<bool(const std::string& path)>& write);

}  // namespace tb
