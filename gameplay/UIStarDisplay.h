#pragma once

#include <array>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/ui/Graphic.h"

/// Three star images: the first N show the earned sprite, the rest the grey one.
class UIStarDisplay : public engine::Component {
public:
    static constexpr int STAR_COUNT = 3;

    // Scene-set.
    std::array<engine::Image*, STAR_COUNT> imgStar{};
    std::string spriteStar;
    std::string spriteStarGray;
    /// Tints of earned and not-earned stars (white keeps the sprites' own colours).
    engine::Color colorStar = engine::Color::White();
    engine::Color colorStarGray = engine::Color::White();

    /// Shows `numStar` earned stars (clamped to 0 .. 3).
    void DisplayStar(int numStar);
    /// Shows the song's saved best stars.
    void DisplaySongStar(int songID);
    /// Stars shown by the last display call.
    int ShownStars() const { return m_shown; }

private:
    int m_shown = 0;
};
