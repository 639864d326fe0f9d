// SPDX-License-Identifier: GPL-2.0-or-later
// The build record ("version.json") from any text, as start-up reads it:
// the defaults stand wherever the file has no usable field.
#include "fuzz_rig.h"
#include "shell/game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tb;
    using namespace tb::fuzz;
    static ScratchDir resources("record");
    resources.write("version.json", textOf(data, size));
    Storage storage(resources.path(), resources.path());
    Diagnostics quiet;
    quiet.setEnabled(false);
    const BuildRecord record = loadBuildRecord(storage, quiet);
    detectFireTV(record.appStore, "AFTMM");
    return 0;
}
