// SPDX-License-Identifier: GPL-2.0-or-later
// The fonts list ("fonts.json" of the content folder) from any text, read by
// the bring-up of a game on the headless platform.
#include "fuzz_rig.h"
#include "core/app.h"
#include "shell/bring_up.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tb;
    using namespace tb::fuzz;
    static ScratchDir documents("fonts-docs"), resources("fonts-res");
    static const BuildRecord record;
    QuietPlatform rig(documents.path(), resources.path());
    resources.write(record.root + "/fonts.json", textOf(data, size));
    App app(rig.platform, record);
    bringUp(app);
    return 0;
}
