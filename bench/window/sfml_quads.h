// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Draws a quad list with SFML 2.5: one sf::Sprite draw per picture, textures
// loaded from the same files; clips are views over their box.
#include <memory>
#include <vector>

#include <SFML/Graphics.hpp>

#include "bench/window/quad_list.h"

namespace tb::bench {

class SfmlQuads {
public:
    explicit SfmlQuads(sf::RenderWindow& window) : window_(window) {}

    // Clears to black and draws the list (textures of new sources are made first).
    void draw(const QuadList& list);

private:
    const sf::Texture* texture(const QuadList& list, int source);
    sf::RenderWindow& window_;
    std::vector<std::unique_ptr<sf::Texture>> textures_;  // by source; null: failed
    std::vector<bool> made_;
    sf::Sprite sprite_;
    sf::RectangleShape filled_;
};

}  // namespace tb::bench
