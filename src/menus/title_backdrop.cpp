// SPDX-License-Identifier: GPL-2.0-or-later
#include "menus/title_backdrop.h"

#include <algorithm>
#include <cmath>

#include "menus/title_animals.h"

namespace tb {

namespace {

constexpr double kSunSize = 115, kSunScale = 0.8, kSunRestY = 70, kSunX = 135;
constexpr double kCloudWidth = 108, kCloudHeight = 56;
constexpr double kFirstCloudsScale = 0.8;
constexpr int kLaterClouds = 3;
constexpr long long kCloudGapMinMs = 60000, kCloudGapMaxMs = 80000;
constexpr long long kDriftMinMs = 200000, kDriftMaxMs = 300000;
constexpr double kCloudTop = 65;          // below the top edge, and below the sun's y
constexpr double kCloudEntryX = 80;       // right of the right edge
constexpr double kFirstDriftEnd = 500, kLaterDriftEnd = 1000;  // left of the left edge
constexpr double kCloudSpacing = 180;
constexpr double kGroundDrop = 90;
constexpr double kGroundFadeMs = 700;  // as the carousel slides its chosen scene up
constexpr double kFadeDelayMs = 900, kFadeMs = 700;
constexpr double kSunBobFrames = 30;

// Bounds of a random whole number are made whole by rounding to the nearest.
long long whole(double v) { return std::llround(v); }

}  // namespace

double TitleBackdrop::randomScale() { return app_.platform.random.between(7, 10) / 10.0; }

double TitleBackdrop::sunBottom() const { return bgSunGroup->y + kCloudTop; }

void TitleBackdrop::bgAnimationStart() {
    Platform& p = app_.platform;
    const ScreenMetrics& s = app_.screen;

    bgSunGroup = newGroup();
    bgSunGroup->name = "bgSunGroup";
    bgSunGroup->alpha = 0;
    p.stage->insert(bgSunGroup);
    bgCloudsOneGroup = newGroup();
    bgCloudsOneGroup->name = "bgCloudsOneGroup";
    bgCloudsOneGroup->alpha = 0;
    p.stage->insert(bgCloudsOneGroup);

    p.seedRandomFromClock();

    sun = newImage(app_.asset("Images/UI/bgSun.png"), kSunSize, kSunSize);
    sun->name = "sun";
    bgSunGroup->insert(sun);
    bgSunGroup->x = s.screenLeftX + kSunX - 0.5 * s.screenLeftX;
    bgSunGroup->y = kSunRestY;
    sunInitY = kSunRestY;
    sunFrame = 0;
    if (!sunStep_) sunStep_ = p.events.addFrameListener([this](const FrameEvent&) { sunFloat(); });

    cir1.clear();
    cloudNumber = 1;
    spawnCloud();
    spawnCloud();
    const double gap = static_cast<double>(p.random.between(kCloudGapMinMs, kCloudGapMaxMs));
    cloudTimer_ = p.timers.every(gap, kLaterClouds, [this] { spawnCloud(); });

    bgGround = newImage(app_.asset("Images/UI/scene4BG.png"), 700, 384);
    bgGround->name = "bgGround";
    bgGround->x = s.halfW;
    bgGround->y = s.halfH + kGroundDrop;
    bgGround->alpha = 0;
    // On screens wider than the ground picture it is stretched sideways to
    // reach both edges; its height stays, so it still meets the sky seamlessly.
    bgGround->xScale = std::max(1.0, s.visibleWidth / bgGround->width());
    p.stage->insert(bgGround);

    animals_.loadTitleAnim();

    for (const Obj& o : {app_.layers.titleAnimationGroup, bgCloudsOneGroup, bgSunGroup, bgGround})
        o->toBack();
    if (bg) bg->toBack();

    if (app_.screens.is(Screen::title))
        for (const Obj& o : {bgGround, app_.layers.titleAnimationGroup, bgSunGroup, bgCloudsOneGroup})
            p.tweens.to(o, {.alpha = 1}, kFadeMs, Easing::linear, nullptr, kFadeDelayMs);

    sun->xScale = sun->yScale = kSunScale;
    for (const Obj& cloud : cir1) cloud->xScale = cloud->yScale = kFirstCloudsScale;
}

void TitleBackdrop::loadSky() {
    const ScreenMetrics& s = app_.screen;
    bg = newImage(app_.asset("Images/UI/titleBG.png"), 900, 384);
    bg->name = "bg";
    bg->x = s.halfW;
    bg->y = s.halfH;
    // Screens wider than the picture (21:9) would show bare edges beside it.
    bg->xScale = bg->yScale = std::max(1.0, s.visibleWidth / bg->width());
    app_.platform.stage->insert(bg);
    bg->toBack();
}

void TitleBackdrop::hideGround() {
    if (bgGround) app_.platform.tweens.to(bgGround, {.alpha = 0}, kGroundFadeMs, Easing::outExpo);
}

void TitleBackdrop::showGround() {
    if (!bgGround) return;
    app_.platform.tweens.cancelAll(bgGround);
    bgGround->alpha = 1;
}

// The scene's background covers the title's until the title comes back.
void TitleBackdrop::setAsideUnderScene() {
    app_.platform.setAside(bg);
    app_.platform.setAside(bgGround);
}

void TitleBackdrop::sunFloat() {
    ++sunFrame;
    bgSunGroup->y = sunInitY + app_.state.floatRangeSun * std::sin(sunFrame / kSunBobFrames);
}

void TitleBackdrop::spawnCloud() {
    Platform& p = app_.platform;
    Random& r = p.random;
    const ScreenMetrics& s = app_.screen;
    Obj cloud = newImage(app_.asset("Images/UI/bgCloud.png"), kCloudWidth, kCloudHeight);
    cloud->name = "cloud" + std::to_string(cloudNumber);
    cir1.push_back(cloud);
    cloud->xScale = cloud->yScale = randomScale();
    if (cloudNumber == 1) cloud->x = static_cast<double>(r.between(whole(s.screenLeftX + 70), whole(s.halfW)));
    else if (cloudNumber == 2) cloud->x = static_cast<double>(r.between(whole(s.halfW + 40), whole(s.screenEdgeX - 60)));
    else cloud->x = s.screenEdgeX + kCloudEntryX;
    cloud->y = static_cast<double>(r.between(whole(s.screenTopY + kCloudTop), whole(sunBottom())));
    bgCloudsOneGroup->insert(cloud);
    const double drift = static_cast<double>(r.between(kDriftMinMs, kDriftMaxMs));
    const double endY = static_cast<double>(r.between(whole(cloud->y - 20), whole(cloud->y + 20)));
    std::weak_ptr<DisplayObject> weak = cloud;
    p.tweens.to(cloud, {.x = s.screenLeftX - kFirstDriftEnd, .y = endY}, drift, Easing::linear, [this, weak] {
        if (Obj c = weak.lock()) repeatBgAnimation(c);
    });
    ++cloudNumber;
}

void TitleBackdrop::repeatBgAnimation(const Obj& cloud) {
    Platform& p = app_.platform;
    Random& r = p.random;
    const ScreenMetrics& s = app_.screen;
    p.seedRandomFromClock();
    cloud->xScale = cloud->yScale = randomScale();
    cloud->x = s.screenEdgeX + kCloudEntryX;
    // Keep clear of clouds still near the right edge; the cloud itself always
    // matches, so its start is drawn at least once.
    for (auto it = cir1.rbegin(); it != cir1.rend(); ++it)
        if ((*it)->x > cloud->x - kCloudSpacing)
            cloud->x = s.screenEdgeX + static_cast<double>(r.between(80, 180));
    const long long top = whole(s.screenTopY + kCloudTop), bottom = whole(sunBottom());
    cloud->y = static_cast<double>(r.between(top, bottom));
    const double drift = static_cast<double>(r.between(kDriftMinMs, kDriftMaxMs));
    double endY = cloud->y;
    // The end height lies strictly inside the band; give up after many draws
    // (a band too thin to hold one) and keep the start height.
    for (int tries = 0; tries < 1000; ++tries) {
        const double candidate = static_cast<double>(r.between(whole(cloud->y - 20), whole(cloud->y + 20)));
        if (candidate > s.screenTopY + kCloudTop && candidate < sunBottom()) {
            endY = candidate;
            break;
        }
    }
    std::weak_ptr<DisplayObject> weak = cloud;
    p.tweens.to(cloud, {.x = s.screenLeftX - kLaterDriftEnd, .y = endY}, drift, Easing::linear, [this, weak] {
        if (Obj c = weak.lock()) repeatBgAnimation(c);
    });
}

}  // namespace tb
