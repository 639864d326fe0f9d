// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Plain file operations on the documents directory, beside Storage's
// crash-safe saves: for files the game fetches rather than writes (the
// promotion kit's downloads).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/storage.h"

namespace tb {

// The size of regular file `name` of the documents directory; nothing when
// there is none.
std::optional<uintmax_t> documentSize(const Storage& storage, const std::string& name);
// Gives document `from` the name `to`, replacing what was there.
bool renameDocument(const Storage& storage, const std::string& from, const std::string& to);
// Removes document `name` when it is a regular file or a link; true when it
// is gone.
bool removeDocument(const Storage& storage, const std::string& name);

}  // namespace tb
