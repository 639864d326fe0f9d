// SPDX-License-Identifier: GPL-2.0-or-later
#include "promo/settings_record.h"

namespace tb {

// Points appStore into this same record, so call it once the entries are filled, and again on a
// copy.
void SettingsRecord::chooseStoreEntry(const std::string& buildStore) {
    appStore = nullptr;
    if (buildStore == "iTunes" && iTunes) appStore = &*iTunes;
    if ((buildStore == "Google Play" || buildStore == "Amazon") && googlePlay) appStore = &*googlePlay;
}

}  // namespace tb
