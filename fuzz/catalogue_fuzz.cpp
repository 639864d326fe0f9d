// SPDX-License-Identifier: GPL-2.0-or-later
// The sticker and scene catalogues (TILLOWBY_CATALOGUE picks one at build
// time) from any text: read or refused with a reason, never more; what was
// read answers every look-up inside and outside its range.
#include <nlohmann/json.hpp>

#include "catalogue/scene_catalogue.h"
#include "catalogue/sticker_catalogue.h"
#include "fuzz_rig.h"
#include "platform/json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tb;
    using namespace tb::fuzz;
    auto json = parseJsonText(textOf(data, size));
    if (!json) return 0;
    std::string error;
#if TILLOWBY_CATALOGUE == 1
    auto c = StickerCatalogue::fromJson(*json, error);
    check(c.has_value() || !error.empty(), "a refused sticker catalogue gave no reason");
    if (!c) return 0;
    for (int set = -1; set <= c->categoryCount() + 1; ++set)
        for (int n = -1; n <= 3; ++n) {
            c->numberAtPosition(set, n);
            c->find(set, n);
        }
    for (const StickerRef& ref : c->allStickers())
        check(c->find(ref) != nullptr || ref.stickerID == 0, "a listed sticker cannot be found");
    for (const auto& category : c->categories())
        for (const auto& ref : category.references) c->find(ref);
#else
    auto c = SceneCatalogue::fromJson(*json, error);
    check(c.has_value() || !error.empty(), "a refused scene catalogue gave no reason");
    if (!c) return 0;
    const int n = static_cast<int>(c->scenes().size());
    for (int i = -1; i <= n + 1; ++i) {
        const SceneRecord* byId = c->byId(i);
        const SceneRecord* at = c->atPosition(i);
        check((at != nullptr) == (i >= 1 && i <= n), "a position inside the list has no scene");
        if (byId) check(byId->id == i, "a scene found by id has another id");
    }
#endif
    return 0;
}
