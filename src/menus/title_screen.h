#pragma once
// The title screen and the objects the menu side builds once at start-up:
// the carousel's back button, the intro speech bubble and its three lines.
#include "shell/app.h"

namespace tb {

class TitleScreen {
public:
    explicit TitleScreen(App& app) : app_(app) {}

    // Builds the back button, the speech bubble and the three intro lines, all
    // transparent. Once, at start-up.
    void loadMainImages();
    // Shows the title: removes the maker's logo and gives the title the input.
    void title();

    Obj backButton;
    Obj speechBubble;
    Obj line1, line2, line3;

private:
    App& app_;
};

}  // namespace tb
