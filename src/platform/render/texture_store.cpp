// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures from their request to their freeing: decoded ahead on workers,
// uploaded within a budget, kept while drawn or near the screen, freed
// when released, idle, far out or set aside.
#include "platform/render/scene_renderer_impl.h"

namespace tb {

// A picture drawn since `shownSince` is kept (something still shows it, made
// without being prepared, or its drawing is what the screen shows); so is one
// prepared again since its objects went. What the layer cache holds is
// already drawn and needs no source texture. Before the drawing, one the
// last drawing showed waits for this drawing's end; after it, such a one
// stays until it idles.
void SceneRenderer::Impl::freeReleasedImages(uint64_t shownSince, bool beforeDrawing) {
    std::erase_if(released, [&](const std::string& packPath) {
        if (liveImages.count(packPath)) return true;
        const std::string& file = images.fileFor(packPath);
        auto it = imageTextures.find(file);
        if (it == imageTextures.end()) {
            if (stillPreparing(file)) letGoWhilePreparing(file);
            return true;
        }
        if (it->second.lastUsedFrame >= shownSince) return !beforeDrawing;
        destroyTexture(it->second);
        imageTextures.erase(it);
        compositor.forget(file);
        return true;
    });
}

// Nothing will show it: no worker starts on it, or what one made goes
// unused as it comes out.
void SceneRenderer::Impl::letGoWhilePreparing(const std::string& file) {
    forgetPending(file);
    if (!decoder || !decoder->cancel(file)) letGoWhenPrepared.insert(file);
}

void SceneRenderer::setAside(const DisplayObject& object) {
    Impl& s = *impl_;
    if (object.type() == ObjectType::image && !object.imagePath.empty()) {
        const std::string& file = s.images.fileFor(object.imagePath);
        if (!file.empty()) s.setAside.insert(file);
    }
    for (const Obj& child : object.children()) setAside(*child);
}

// A picture set aside while still shown (a backdrop whose cover is still
// loading) waits for the first drawing that leaves it out.
void SceneRenderer::Impl::freeSetAside(uint64_t shownSince) {
    std::erase_if(setAside, [&](const std::string& file) {
        auto it = imageTextures.find(file);
        if (it == imageTextures.end()) return true;
        if (it->second.lastUsedFrame >= shownSince) return false;
        freeUnseenImage(file, it->second);
        imageTextures.erase(it);
        return true;
    });
}

int64_t SceneRenderer::Impl::ownBytes(const CachedTexture& texture) {
    int w = 0, h = 0;
    if (!texture.texture || texture.atlasPlace || SDL_QueryTexture(texture.texture, nullptr, nullptr, &w, &h) != 0)
        return 0;
    return static_cast<int64_t>(w) * h * 4;
}

void SceneRenderer::Impl::freeUnseenImage(const std::string& file, CachedTexture& texture) {
    destroyTexture(texture);  // its own texture, or its place in the shared one
    compositor.forget(file);
    freedUnseen.insert(file);
}

void SceneRenderer::Impl::freeIdleLargeImages() {
    for (auto it = imageTextures.begin(); it != imageTextures.end();) {
        // A place in the shared texture is small by construction; the
        // shared texture's own size says nothing of it.
        const bool large = ownBytes(it->second) >= kLargeImageBytes;
        if (large && frame - it->second.lastUsedFrame > kIdleFramesBeforeFreeingLargeImages) {
            freeUnseenImage(it->first, it->second);
            it = imageTextures.erase(it);
        } else {
            ++it;
        }
    }
}

// An image outside the picture within a screen's margin of it may scroll
// in any frame: its texture stays as if drawn, or is prepared again if it
// was freed while unseen. Further out it is only noted, and freed once it
// stays out there. One set aside shows no more until it is prepared again.
void SceneRenderer::Impl::keepOrPrepareOffScreen(const DisplayObject& o, const Affine& m, const SDL_Rect& clip) {
    const std::string& file = images.fileFor(o.imagePath);
    if (file.empty() || setAside.contains(file)) return;
    const SDL_Rect near{clip.x - screenWidth, clip.y - screenHeight, clip.w + 2 * screenWidth,
                        clip.h + 2 * screenHeight};
    const auto it = imageTextures.find(file);
    if (mayTouch(m, o.localRect(), near)) {
        if (it != imageTextures.end()) it->second.lastUsedFrame = frame;
        else if (freedUnseen.contains(file)) prepareImage(o.imagePath);
    } else if (it != imageTextures.end()) {
        it->second.lastFarFrame = frame;
    }
}

void SceneRenderer::Impl::sightPending(const DisplayObject& o, const Affine& parentToPixels, const SDL_Rect& near) {
    const Affine m = parentToPixels * o.localTransform();
    if (o.type() == ObjectType::image && !o.imagePath.empty()) {
        const std::string& file = images.fileFor(o.imagePath);
        if (requestedFrame.contains(file)) {
            const Bounds r = o.localRect();
            const Bounds box = transformedBounds(m, r.xMin, r.yMin, r.xMax, r.yMax);
            const bool small = box.width() <= kFarPendingPixels && box.height() <= kFarPendingPixels;
            PendingSight& sight = pendingSights[file];
            (small && !mayTouch(m, r, near) ? sight.far : sight.near) = frame;
        }
    }
    for (const Obj& child : o.children()) sightPending(*child, m, near);
}

void SceneRenderer::Impl::letFarPendingGo() {
    for (auto it = pendingSights.begin(); it != pendingSights.end();) {
        const bool onlyFar = it->second.far == frame && it->second.near < frame;
        if (onlyFar && decoder && decoder->cancel(it->first)) {
            freedUnseen.insert(it->first);
            requestedFrame.erase(it->first);
            it = pendingSights.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::Impl::freeFarImages() {
    for (auto it = imageTextures.begin(); it != imageTextures.end();) {
        CachedTexture& t = it->second;
        if (t.texture && t.lastFarFrame > t.lastUsedFrame && frame - t.lastUsedFrame > kIdleFramesBeforeFreeingFarImages) {
            freeUnseenImage(it->first, t);
            it = imageTextures.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::prepareShown(const DisplayObject& object) { impl_->prepareShown(object, true); }

void SceneRenderer::Impl::prepareShown(const DisplayObject& o, bool root) {
    if (!root && (!o.isVisible || o.alpha <= 0)) return;
    if (o.type() == ObjectType::image && !o.imagePath.empty()) {
        const std::string& file = images.fileFor(o.imagePath);
        setAside.erase(file);
        if (!file.empty() && !imageTextures.contains(file)) prepareImage(o.imagePath);
    }
    for (const Obj& child : o.children()) prepareShown(*child, false);
}

void SceneRenderer::finishPreparing() {
    Impl& s = *impl_;
    if (s.uploading) {
        const std::string file = s.uploading->file;
        s.keepTexture(file, s.finishPreparing(file));
    }
    while (!s.awaitingSight.empty()) {
        const std::string file = s.awaitingSight.back().first;
        s.keepTexture(file, s.finishPreparing(file));
    }
    if (!s.decoder) return;
    for (const std::string& file : s.decoder->files()) s.keepTexture(file, s.finishPreparing(file));
}

const CachedTexture* SceneRenderer::Impl::imageTexture(const std::string& packPath) {
    const std::string& file = images.fileFor(packPath);
    if (file.empty()) return nullptr;
    auto it = imageTextures.find(file);
    if (it == imageTextures.end()) {
        // A picture being decoded ahead is waited for: a frame never goes without it.
        const Uint64 start = SDL_GetPerformanceCounter();
        const bool prepared = stillPreparing(file);
        const CachedTexture texture =
            prepared ? finishPreparing(file) : uploadImage(decodePicture(file, imageUpload()));
        it = imageTextures.emplace(file, texture).first;
        letGoWhenPrepared.erase(file);
        freedUnseen.erase(file);
        forgetPending(file);
        (prepared ? pictureWork.waitMs : pictureWork.loadMs) += msSince(start);
        ++(prepared ? pictureWork.waitedPictures : pictureWork.loadedPictures);
    }
    it->second.lastUsedFrame = frame;
    return it->second.texture ? &it->second : nullptr;
}

void SceneRenderer::Impl::prepareImage(const std::string& packPath) {
    const std::string& file = images.fileFor(packPath);
    if (file.empty()) return;
    setAside.erase(file);
    letGoWhenPrepared.erase(file);
    if (const auto it = imageTextures.find(file); it != imageTextures.end()) {
        it->second.lastUsedFrame = frame;
        return;
    }
    if (stillPreparing(file)) return;
    if (!decoder) decoder = std::make_unique<DecodePool>(DecodePool::defaultWorkers(), imageUpload());
    // The pack's files stay as they are: a worker reads them, so making an
    // object costs the game's thread no file read.
    requestedFrame[file] = frame;
    if (!isDocumentsPicturePath(packPath)) {
        decoder->requestUnread(file);
        return;
    }
    // A documents picture may be replaced or removed: read now, decoded
    // later, it is needed no more once its object is made.
    std::string bytes;
    if (!readPictureFile(file, bytes)) {
        keepTexture(file, uploadImage(decodePicture(file, imageUpload())));  // reports it
        return;
    }
    decoder->request(file, std::move(bytes));
}

void SceneRenderer::Impl::uploadDecoded(double budgetMs) {
    if (!decoder) return;
    const Uint64 start = SDL_GetPerformanceCounter();
    const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000;
    std::vector<std::pair<std::string, DecodedPicture>> sighted = std::move(awaitingSight);
    awaitingSight.clear();
    do {
        if (!uploading) {
            auto decoded = nextDecoded(sighted);
            if (!decoded) break;
            if (fitsAtlas(decoded->second)) {  // small: at once
                keepTexture(decoded->first, uploadImage(decoded->second));
                continue;
            }
            uploading.emplace(Uploading{std::move(decoded->first), std::move(decoded->second), {}, 0});
            reportOnce("textures: ", uploading->picture.error);
            uploading->texture = blankTextureFor(renderer, uploading->picture);
        }
        const SDL_Surface* held = uploading->picture.held.get();
        if (held && uploading->texture.texture && uploading->rows < held->h) {
            const int strip = std::max(1, kUploadStripBytes / held->pitch);
            uploadRows(uploading->texture, uploading->picture, uploading->rows, strip);
            uploading->rows += strip;
            continue;
        }
        const std::string file = std::move(uploading->file);
        const CachedTexture texture = uploading->texture;
        uploading.reset();
        keepTexture(file, texture);
    } while (static_cast<double>(SDL_GetPerformanceCounter() - start) < budgetMs * ticksPerMs);
    // What the budget left is looked at again after the next drawing.
    for (auto& waiting : sighted) awaitingSight.push_back(std::move(waiting));
}

std::optional<std::pair<std::string, DecodedPicture>> SceneRenderer::Impl::nextDecoded(
    std::vector<std::pair<std::string, DecodedPicture>>& sighted) {
    while (true) {
        std::optional<std::pair<std::string, DecodedPicture>> decoded;
        if (!sighted.empty()) {
            decoded = std::move(sighted.back());
            sighted.pop_back();
        } else {
            decoded = decoder->takeFinished();
            if (!decoded) return std::nullopt;
            const auto asked = requestedFrame.find(decoded->first);
            if (asked != requestedFrame.end() && asked->second == frame) {
                awaitingSight.push_back(std::move(*decoded));
                continue;
            }
        }
        if (letGoWhenPrepared.erase(decoded->first)) continue;
        if (seenOnlyFarOut(decoded->first)) {
            // Made ready again as it comes within a screen of the screen.
            forgetPending(decoded->first);
            freedUnseen.insert(decoded->first);
            continue;
        }
        return decoded;
    }
}

CachedTexture SceneRenderer::Impl::finishPreparing(const std::string& file) {
    if (uploading && uploading->file == file) {
        if (const SDL_Surface* held = uploading->picture.held.get())
            uploadRows(uploading->texture, uploading->picture, uploading->rows, held->h - uploading->rows);
        const CachedTexture texture = uploading->texture;
        uploading.reset();
        return texture;
    }
    for (auto it = awaitingSight.begin(); it != awaitingSight.end(); ++it)
        if (it->first == file) {
            const DecodedPicture picture = std::move(it->second);
            awaitingSight.erase(it);
            return uploadImage(picture);
        }
    return uploadImage(decoder->take(file));
}

CachedTexture SceneRenderer::Impl::uploadImage(const DecodedPicture& picture) {
    reportOnce("textures: ", picture.error);
    if (fitsAtlas(picture))
        if (auto place = atlas.add(*picture.held)) {
            CachedTexture out = textureOf(picture, atlas.texture());
            out.atlasPlace = std::move(place);
            return out;
        }
    return tb::uploadDecoded(renderer, picture);
}

void SceneRenderer::Impl::keepTexture(const std::string& file, CachedTexture texture) {
    if (letGoWhenPrepared.erase(file)) {
        destroyTexture(texture);
        return;
    }
    texture.lastUsedFrame = frame;
    freedUnseen.erase(file);
    forgetPending(file);
    if (!imageTextures.emplace(file, texture).second) destroyTexture(texture);
}

const CachedTexture* SceneRenderer::Impl::pictureTexture(const Picture& picture) {
    // A capture of this renderer is drawn from its own texture; any other
    // picture goes up from its pixels.
    if (const auto* held = dynamic_cast<const HeldCapture*>(picture.held.get()); held && held->owner.lock() == self)
        return held->texture.texture ? &held->texture : nullptr;
    const uint64_t key = pictureKey(picture);
    auto it = pictureTextures.find(key);
    if (it == pictureTextures.end()) it = pictureTextures.emplace(key, textureFromPicture(renderer, picture)).first;
    it->second.lastUsedFrame = frame;
    return it->second.texture ? &it->second : nullptr;
}

}  // namespace tb
