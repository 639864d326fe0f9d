// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench/window/sfml_quads.h"

#include <cstring>

namespace tb::bench {

// Draws the quad list through SFML with one reused sprite for pictures and one reused rectangle
// for fills, so each quad sets afresh whatever it depends on. Textures are made on first use and
// kept by source index, which must keep its meaning between frames. Each texture has its own heap
// block, so the pointer returned here and the one the sprite holds stay valid when the vector
// grows.
const sf::Texture* SfmlQuads::texture(const QuadList& list, int source) {
    if (static_cast<size_t>(source) >= made_.size()) {
        made_.resize(list.sources.size(), false);
        textures_.resize(list.sources.size());
    }
    if (!made_[source]) {
        made_[source] = true;
        const QuadSource& s = list.sources[source];
        auto t = std::make_unique<sf::Texture>();
        bool ok = false;
        if (!s.file.empty()) {
            ok = t->loadFromFile(s.file);
        } else if (s.text) {
            ok = t->create(s.text->w, s.text->h);
            if (ok) {
                // Rows packed tightly, as sf::Texture::update expects.
                std::vector<sf::Uint8> rows(static_cast<size_t>(s.text->w) * s.text->h * 4);
                // A surface's pitch can exceed its visible row: at width 3 and pitch 16, row 2 is
                // read from byte 32 and written at byte 24.
                for (int y = 0; y < s.text->h; ++y)
                    std::memcpy(&rows[static_cast<size_t>(y) * s.text->w * 4],
                                static_cast<const sf::Uint8*>(s.text->pixels) + y * s.text->pitch, s.text->w * 4);
                t->update(rows.data());
            }
        } else if (s.picture) {
            ok = t->create(s.picture->width, s.picture->height);
            if (ok) t->update(s.picture->rgba.data());
        }
        if (ok) {
            t->setSmooth(true);
            textures_[source] = std::move(t);
        }
    }
    return textures_[source].get();
}

void SfmlQuads::draw(const QuadList& list) {
    window_.clear(sf::Color::Black);
    const sf::Vector2u size = window_.getSize();
    int clip = -1;
    for (const Quad& q : list.quads) {
        const int want = q.clip < 0 ? 0 : q.clip;
        if (want != clip) {
            // A view showing exactly the clip's pixels in a viewport over them.
            const SDL_Rect& c = list.clips[want];
            sf::View view(sf::FloatRect(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.w),
                                        static_cast<float>(c.h)));
            // Viewports are fractions of the window: x 320 and width 640 in a 1280-pixel window
            // give 0.25 and 0.5, so clip pixels map one to one.
            view.setViewport(sf::FloatRect(static_cast<float>(c.x) / size.x, static_cast<float>(c.y) / size.y,
                                           static_cast<float>(c.w) / size.x, static_cast<float>(c.h) / size.y));
            window_.setView(view);
            clip = want;
        }
        const sf::Color color(q.color.r, q.color.g, q.color.b, q.color.a);
        if (q.source < 0) {
            filled_.setSize({q.width, q.height});
            filled_.setOrigin(q.width / 2, q.height / 2);
            filled_.setPosition(q.centreX, q.centreY);
            filled_.setRotation(static_cast<float>(q.angle));
            filled_.setFillColor(color);
            window_.draw(filled_);
            continue;
        }
        const sf::Texture* t = texture(list, q.source);
        if (!t) continue;
        const sf::Vector2u ts = t->getSize();
        // Passing true resets the sprite's rectangle to the new texture's full size; otherwise it
        // would keep the previous one.
        sprite_.setTexture(*t, true);
        sprite_.setOrigin(ts.x / 2.f, ts.y / 2.f);
        sprite_.setPosition(q.centreX, q.centreY);
        // Scaling works about the origin, so a 200-pixel texture in a 50-pixel quad gets 0.25, and
        // a negative height factor flips it in place before the rotation.
        sprite_.setScale(q.width / ts.x, (q.flipVertical ? -1.f : 1.f) * q.height / ts.y);
        sprite_.setRotation(static_cast<float>(q.angle));
        sprite_.setColor(color);
        window_.draw(sprite_);
    }
    window_.setView(window_.getDefaultView());
}

}  // namespace tb::bench
