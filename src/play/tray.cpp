#include "play/tray.h"

#include "play/play_scene.h"

namespace tb {

StickerTray::StickerTray(App& app, PlayScene& scene) : app_(app), scene_(scene) {}

void StickerTray::updateFavourites() {}
void StickerTray::buildCategorySlots(int, int) {}
void StickerTray::buildCategoryButtons() {}
void StickerTray::buildCloseControl() {}
void StickerTray::placeStrip(double, double) {}
void StickerTray::raiseIcons() {}
void StickerTray::attachHandlers(const TouchListener&) {}
void StickerTray::detachHandlers() {}
void StickerTray::revealIcons(double) {}
void StickerTray::destroy() {}
void StickerTray::showTray() {}
void StickerTray::hideTray() {}
bool StickerTray::isSliding() const { return false; }
void StickerTray::closeButtonFixTrayShow() {}
void StickerTray::closeButtonFixTrayHidden() {}
void StickerTray::layOutCloseControl() {}
void StickerTray::categoryPressed(int) {}
void StickerTray::closePressed() {}
void StickerTray::step() {}
void StickerTray::scrollBegin(double, double) {}
void StickerTray::scrollFollow(double, double, bool) {}
void StickerTray::scrollRelease() {}
void StickerTray::swipeRule(double, double, double, double, size_t) {}
TraySlot* StickerTray::slotAt(double, double) { return nullptr; }
TraySlot* StickerTray::slot(int) { return nullptr; }
void StickerTray::fadeInSlot(int) {}

}  // namespace tb
