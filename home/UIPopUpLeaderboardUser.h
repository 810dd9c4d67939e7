#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/records/LeaderboardData.h"
#include "platform/runtime/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

/// One leaderboard row, or the player's own slot under the list: rank (icon for the first
/// three), avatar in its frame, country flag, name, score and VIP mark.
class UIPopUpLeaderboardUser : public engine::Component {
public:
    /// Characters (code points) a shown name keeps.
    static constexpr size_t NAME_MAX_CHARACTERS = 12;

    // Template-set.
    engine::Image* m_bg = nullptr;
    engine::GameObject* m_objVIP = nullptr;
    engine::Image* m_rankIcon = nullptr;
    engine::Image* m_ava = nullptr;
    engine::Image* m_frame = nullptr;
    engine::Image* m_flag = nullptr;
    engine::Text* m_textRank = nullptr;
    engine::Text* m_textName = nullptr;
    engine::Text* m_textScore = nullptr;
    /// Row backgrounds of ranks 1 to 3 (at least 3); later ranks take the second one.
    std::vector<std::string> m_bgSprites;
    std::string m_mineBgSprite;
    /// Icons of ranks 1 to 3.
    std::vector<std::string> m_rankIcons;

    /// Shows a row. A list row (`isSlotMine` false) of rank 1 to 3 shows its rank icon and
    /// background, a later one the rank text on the second background; the own slot takes the
    /// own background when forced or when its rank is above 1. Then, for every kind: avatar and
    /// frame of the ids (-1 becomes a random id from 0 to 8), rank text, name, flag, score and
    /// VIP mark.
    void SetData(const UserLeaderboardData& userData, bool isSlotMine, bool isForceMine);

    /// "???" below 0; 0 to 100 the number; "100+" to 500; "500+" to 1000; "1000+" above.
    static std::string ShowRank(int rank);
    /// The name as plain text: control characters dropped, bytes that are not UTF-8 replaced
    /// by U+FFFD, cut to its first NAME_MAX_CHARACTERS code points; "Me" when nothing is left.
    static std::string ShortenName(std::string_view name);

    /// What the row shows now, read back by tests and the screenshots.
    const UserLeaderboardData& Data() const { return m_data; }

private:
    UserLeaderboardData m_data;
};
