// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What a backend supplies to the platform: input, drawing, a still picture of
// the screen, its mixer, its network transport and its system dialogs.
#include <memory>

#include "platform/diagnostics.h"

#include "platform/alerts.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/fonts.h"
#include "platform/images.h"
#include "platform/net.h"
#include "platform/picture.h"
#include "platform/screen.h"

namespace tb {

class Platform;

class Backend {
public:
    virtual ~Backend() = default;
    virtual ScreenLayout screen() const = 0;
    virtual std::unique_ptr<AudioDevice> makeAudioDevice(const Diagnostics& diagnostics) = 0;
    // Whether every mixer call is recorded from the platform's first moment
    // on, for a script to read back.
    virtual bool recordsAudioCalls() const { return false; }
    // Whether saved documents are written on a thread of their own, so no
    // frame waits for the disk; a replayable backend keeps them in step.
    virtual bool writesDocumentsInBackground() const { return false; }
    virtual std::unique_ptr<NetTransport> makeNetTransport() = 0;
    virtual SystemUi& systemUi() = 0;
    // Called once the platform exists: where pictures and fonts come from,
    // and the channel every module of the backend reports through.
    virtual void attach(ImageFiles& images, const FontRegistry& fonts, const Diagnostics& diagnostics) = 0;
    // Delivers pending input into the platform (first thing in a logic step).
    virtual void pumpInput(Platform& platform) = 0;
    // An image object of this picture was made: a backend that draws may
    // get it ready now rather than on the first frame that shows it.
    virtual void prepareImage(const std::string& /*packPath*/) {}
    // A picture an object will show soon: got ready as for prepareImage,
    // but counted for no object, so it goes once the objects made for it
    // are gone.
    virtual void prepareAhead(const std::string& /*packPath*/) {}
    // An image object of this picture was made for a screen that will not
    // show soon: a backend that draws counts it as it counts a prepared one,
    // and gets its picture ready only when it is about to be shown
    // (prepareShown) or first drawn.
    virtual void noteImage(const std::string& /*packPath*/) {}
    // A mask of this picture was set: a backend that draws may get its
    // coverage ready now rather than on the first frame drawn through it.
    virtual void prepareMask(const std::string& /*packPath*/) {}
    // No mask of this picture is left: a backend that draws may free its
    // coverage once a drawing leaves it out.
    virtual void releaseMask(const std::string& /*packPath*/) {}
    // An image object that was prepared is gone; once no other object
    // names its picture, it may be freed.
    virtual void releaseImage(const std::string& /*packPath*/) {}
    // An object is about to be shown (a tween that moves or fades it has
    // started, or what covers it will go): a backend that draws may get the
    // pictures under it ready again if it freed them while they were unseen.
    virtual void prepareShown(const DisplayObject& /*object*/) {}
    // An object will not show for a while (a screen over it covers it): a
    // backend that draws may free its pictures once a drawing leaves them
    // out, and get them ready again as prepareShown names them.
    virtual void setAside(const DisplayObject& /*object*/) {}
    // Draws the tree (after a frame's logic steps).
    virtual void present(const DisplayObject& stage) = 0;
    // What the screen shows now, at the screen's pixel size.
    virtual std::shared_ptr<Picture> capture(const DisplayObject& stage) = 0;
};

}  // namespace tb
