#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace engine {
class Image;
}

/// Shows a whole number as a row of digit images, most significant first, centred on its
/// object. Images beyond the number's digits are hidden. The images bound the digits shown: a
/// number with more digits than there are images shows every image as 9 (the largest number
/// the row can show) and never touches anything past the last image.
class ScoreToImage : public engine::Component {
public:
    /// Sprite resource of each digit, index = digit.
    std::array<std::string, 10> spriteNumber;
    /// The digit images, left to right (set by the template).
    std::vector<engine::Image*> imgNumber;
    /// Size of one digit sprite in canvas units (the digit sprites' own size).
    engine::Vector2 nativeSize{80.0f, 120.0f};
    /// Distance between the centres of two neighbouring digits.
    float spacing = 72.0f;

    void DisplayScore(int score);

private:
    /// Working store: the number's digits, least significant pushed first.
    std::vector<int> digits;
    bool m_overflowLogged = false;
};
