// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The browser backend: the desktop's SDL backend on emscripten's SDL, in a
// canvas that fills the page (its size in CSS pixels times the device pixel
// ratio, followed as the page resizes or turns), with the browser's fetch
// for the network, documents written as the game saves them (the page
// keeps them in IndexedDB), alerts in a dialog of the page's own, and
// frames run from the browser's animation frames rather than a loop of its
// own. The page may read the display tree (tillowbyScreenTree), as the
// headless driver's "dump" prints it.
#include "platform/sdl/sdl_backend.h"
#include "platform/web/page_dialog.h"

namespace tb {

class WebBackend : public SdlBackend {
public:
    explicit WebBackend(Options options);
    // No thread writes: the page copies each save into its storage once the
    // game's frame is done.
    bool writesDocumentsInBackground() const override { return false; }
    SystemUi& systemUi() override { return dialog_; }
    // The desktop's input, then the answer to the page's dialog.
    void pumpInput(Platform& platform) override;
    // Hands the frames to the browser (requestAnimationFrame) and returns
    // to it; the platform and game must outlive main().
    void run(Platform& platform);

    // In the page's dialog: a message box of the desktop's kind would be the
    // browser's alert().
    static void showStartupMessage(const std::string& title, const std::string& message, bool error);

    // The page's visible area in CSS pixels.
    static std::pair<int, int> pageSize();

private:
    PageDialog dialog_;
};

}  // namespace tb
