// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The first thing a game does on its platform: a fresh shared state, the
// catalogues and fonts of the content pack, the screen metrics and the
// display layers.
#include "core/app.h"

namespace tb {

void bringUp(App& app);

}  // namespace tb
