#include "menus/title_screen.h"

#include "shell/shell.h"

namespace tb {

namespace {

constexpr double kIntroTextSize = 30;
constexpr double kIntroWrapWidth = 512;
const Color kIntroTextColour = Color::rgb255(64, 64, 64);

}  // namespace

void TitleScreen::loadMainImages() {
    const ScreenMetrics& s = app_.screen;
    backButton = newImage(app_.asset("Images/UI/selectScreenBackButton.png"), 52, 52);
    backButton->name = "back";
    backButton->x = s.safeLeftX + 27;
    backButton->y = s.safeTopY + 22;
    backButton->alpha = 0;
    app_.platform.stage->insert(backButton);

    speechBubble = newImage(app_.asset("Images/UI/speechBubble.png"), 228, 156);
    speechBubble->name = "speechBubble";
    speechBubble->x = s.halfW;
    speechBubble->y = s.halfH;
    speechBubble->alpha = 0;
    app_.platform.stage->insert(speechBubble);

    const TextStyle style{app_.state.textFont, kIntroTextSize, kIntroTextColour, kIntroWrapWidth, TextAlign::center};
    Obj* lines[] = {&line1, &line2, &line3};
    for (int i = 0; i < 3; ++i) {
        *lines[i] = newText("", style);
        (*lines[i])->name = "line" + std::to_string(i + 1);
        (*lines[i])->alpha = 0;
        app_.layers.instructionsGroup->insert(*lines[i]);
    }
}

void TitleScreen::title() {
    app_.shell->removeLogo();
    app_.state.currentState = "title";
}

}  // namespace tb
