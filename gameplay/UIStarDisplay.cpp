/*
 * Paints the first stars as earned and the rest as grey, for a given count or a song's saved one;
 * unset image slots are skipped.
 */
#include "gameplay/UIStarDisplay.h"

#include <algorithm>

#include "platform/ui/Graphic.h"
#include "profile/ProfileManager.h"

void UIStarDisplay::DisplayStar(int numStar) {
    m_shown = std::clamp(numStar, 0, STAR_COUNT);
    for (int i = 0; i < STAR_COUNT; ++i) {
        if (engine::Image* image = imgStar[static_cast<size_t>(i)]) {
            image->sprite = i < m_shown ? spriteStar : spriteStarGray;
            image->color = i < m_shown ? colorStar : colorStarGray;
        }
    }
}

void UIStarDisplay::DisplaySongStar(int songID) {
    const ProfileManager* profile = ProfileManager::Instance();
    // Without a profile manager the song shows no earned star.
    DisplayStar(profile != nullptr ? profile->Music_GetStarTaked(songID) : 0);
}
