/*
 * Splits a score into digits and lays them out over a fixed row of images, hiding the images left
 * over.
 */
#include "gameplay/ScoreToImage.h"

#include <string>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

void ScoreToImage::DisplayScore(int score) {
    digits.clear();
    // The loop below yields no digits for zero, so zero and negative scores are shown as a single
    // 0.
    if (score <= 0) {
        digits.push_back(0);
    } else {
        for (int v = score; v > 0; v /= 10)
            digits.push_back(v % 10);
    }
    const size_t slots = imgNumber.size();
    size_t count = digits.size();
    if (count > slots) {
        // Warned about once per component, since a score may be redrawn often.
        if (!m_overflowLogged) {
            engine::Log::Warning("[ScoreToImage]", "score " + std::to_string(score) +
                                                       " has more digits than the " + std::to_string(slots) +
                                                       " images; showing the largest it can");
            m_overflowLogged = true;
        }
        // With four images, 12345 is shown as 9999.
        digits.assign(slots, 9);
        count = slots;
    }
    // Three digits at spacing 72 sit at -72, 0 and 72. The test on count keeps the unsigned
    // subtraction from wrapping when there are no images.
    const float left = -0.5f * spacing * static_cast<float>(count > 0 ? count - 1 : 0);
    for (size_t j = 0; j < count; ++j) {
        const int digit = digits.back();
        // Popped before the null check, so a missing image loses its own digit without shifting
        // the rest.
        digits.pop_back();
        engine::Image* image = imgNumber[j];
        if (image == nullptr)
            continue;
        image->gameObject()->SetActive(true);
        image->sprite = spriteNumber[static_cast<size_t>(digit)];
        if (auto* rt = image->GetComponent<engine::RectTransform>()) {
            rt->SetSize(nativeSize);
            rt->anchoredPosition = {left + spacing * static_cast<float>(j), 0.0f};
        }
    }
    for (size_t j = count; j < slots; ++j) {
        if (imgNumber[j] != nullptr)
            imgNumber[j]->gameObject()->SetActive(false);
    }
}
