// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The scene carousel: one large scene thumbnail in the middle with its
// neighbours half visible, the centred scene's title on a ribbon below it and
// its name said aloud. Dragged or flicked sideways, tapped at the edges to
// step, tapped in the middle to open the scene.
#include <functional>
#include <string>
#include <vector>

#include "core/app.h"
#include "core/verbs.h"
#include "menus/menu_input.h"
#include "platform/events.h"

namespace tb {

class TitleAnimals;
class TitleBackdrop;
class TitleScreen;

struct CarouselItem {
    Obj group;    // the item, in the strip
    Obj item;     // its picture
    std::string world;    // "World1" for scenes, "World0" for the two extra cards
    std::string imageID;  // picture number, or "Promo1" / "rate"
    int levelID = 0;
    std::string text, text2;
    int sound = 0;        // position in the scene name clips
    bool isScene() const { return world != "World0"; }
};

// The cards for parents that other parts of the game fill in: the review
// card (fourth place) and the promotion card (last place). Each slot stays
// empty until its part says it is ready.
struct CarouselCards {
    std::function<bool()> reviewCardWanted;
    // Builds the review card's pictures into the item's group.
    std::function<void(CarouselItem&)> buildReviewCard;
    // The promotion card has something to advertise.
    std::function<bool()> promotionReady;
    // Names of the advertised apps (the first is reported with touches).
    std::function<std::string()> firstPromotionName;
};

class SceneCarousel final : public CarouselControl {
public:
    SceneCarousel(App& app, TitleAnimals& animals, TitleBackdrop& backdrop)
        : app_(app), animals_(animals), backdrop_(backdrop) {}
    // The title, made after the carousel, and the play scene its scenes open in.
    void join(TitleScreen& title, SceneControl& scene) {
        title_ = &title;
        scene_ = &scene;
    }
    // The remote's keys move the carousel too (on a Fire TV and the desktop).
    void takeRemoteKeys() { remoteKeys_ = true; }

    // Builds a new carousel off screen.
    void loadScrollMenu();
    // Slides the carousel in; 700 ms later selectAnimation2 makes it active.
    void selectAnimation1();
    void selectAnimation2();
    // unload, then reset.
    void removeScrollMenu();

    // The carousel module.
    void init(const std::string& font);
    void addMenuItem(int place, int levelID, const std::string& world, const std::string& imageID, double w,
                     double h, double offsetX, double offsetY, const std::string& text, const std::string& text2,
                     int sound);
    void unload() override;
    void reset();

    void positionMenu();
    void itemCentered();
    // The carousel's input: touches anywhere on the screen and, on TV devices, keys.
    bool touchedMenu(const MenuInput& event);
    // After a play scene: the carousel rebuilt on the scene just left, the
    // ground and the animals back, shown at once and active 700 ms later.
    void reopenAfterScene();

    // Index of the carousel item showing the scene, or -1.
    int indexOfScene(int levelID) const;

    const std::vector<CarouselItem>& items() const { return items_; }
    int centredIndex() const { return centredIndex_; }
    // The centred card, faded out while the parental gate asks, fades back in.
    void fadeInCentredCard();
    void fadeInCard(int index) override;
    // Back to the title: the strip slides off to the right and is unloaded.
    void slideAway();
    double stripX() const { return menuGroup ? menuGroup->x : 0; }

    CarouselCards cards;

    Obj menuGroup;  // the strip
    Obj ribbonFront, menuTitleText, menuSubtitleText;
    double dragOffset = 0;
    double scrollVelocity = 0;
    int prevItemIndex = -1;
    bool fromMenu = false;
    bool menuUnload = false;
    int selectableChar = 30;
    int rateChar = 32;

    static constexpr double itemSpacing = 366;

private:
    void chooseScene(CarouselItem& item);
    void tapped(const MenuInput& event, CarouselItem& centred);
    void extraCardTouched(CarouselItem& item);
    void showCentredTitle();
    void subscribeKeys();
    void unsubscribeKeys();
    void stopPositioning();
    App& app_;
    TitleAnimals& animals_;
    TitleBackdrop& backdrop_;
    TitleScreen* title_ = nullptr;
    SceneControl* scene_ = nullptr;
    bool remoteKeys_ = false;
    std::vector<CarouselItem> items_;
    int centredIndex_ = 0;
    ListenerId positionStep_ = 0, centredStep_ = 0, touchListener_ = 0, remoteListener_ = 0, keyListener_ = 0;
};

}  // namespace tb
