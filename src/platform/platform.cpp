// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/platform.h"

#include <cmath>
#include <ctime>

namespace tb {

Platform::Platform(Backend& backend, const PlatformConfig& config)
    : facts(config.facts),
      diagnostics(config.facts.environment != "device", config.verboseDiagnostics),
      storage(config.documentsDir, config.resourcesDir, config.documentsLocked),
      stage(newGroup()),
      touch(stage),
      alerts(backend.systemUi()),
      backend_(backend),
      layout_(backend.screen()),
      seedSecond_(config.seedSecond),
      images(storage, diagnostics, layout_.imageSuffix),
      audio(backend.makeAudioDevice(diagnostics), storage, diagnostics),
      net(backend.makeNetTransport()) {
    stage->name = "stage";
    // Before anything can play, so start-up's own calls are in the record too.
    audio.setRecording(backend.recordsAudioCalls());
    if (backend.writesDocumentsInBackground()) storage.writeInBackground();
    backend_.attach(images, fonts, diagnostics);
    // Pictures are made ready when their objects are made (during loading),
    // so the first frame that shows them does not stall on them.
    setImageObserver([this](const std::string& path) {
        images.fileFor(path);
        if (holdingBackPictures_) backend_.noteImage(path);
        else backend_.prepareImage(path);
    });
    setImageReleaseObserver([this](const std::string& path) { backend_.releaseImage(path); });
    // A tween is how a screen comes in: its pictures get a head start.
    tweens.setStartObserver([this](const Obj& target) { backend_.prepareShown(*target); });
}

Platform::~Platform() {
    setImageObserver(nullptr);
    setImageReleaseObserver(nullptr);
    tweens.setStartObserver(nullptr);
}

long long Platform::clockSecond() const {
    if (seedSecond_) return *seedSecond_ + static_cast<long long>(std::floor(now_ / 1000));
    return static_cast<long long>(std::time(nullptr));
}

void Platform::step(double nowMs) {
    now_ = nowMs;
    ++frame_;
    tweens.setClock(nowMs);
    timers.setClock(nowMs);
    backend_.pumpInput(*this);
    timers.fireDue(nowMs);
    tweens.step(nowMs);
    events.runFrame({nowMs, frame_});
    audio.step(nowMs);
    net.deliverFinished();
    storage.deliverFinishedWrites();
    tweens.setClock(nowMs);
    timers.setClock(nowMs);
}

}  // namespace tb
