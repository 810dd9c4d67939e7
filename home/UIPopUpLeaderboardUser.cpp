/*
 * Fills one leaderboard row from a user record. SetData stores the record, picks background and
 * rank display by the kind of slot, then writes the remaining widgets, passing over those that are
 * not set. The name is decoded into code points, filtered, cut and encoded again, so the label
 * gets well-formed UTF-8 whatever bytes came in.
 */
#include "home/UIPopUpLeaderboardUser.h"

#include <cstdint>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "platform/ui/Graphic.h"
#include "profile/ProfileManager.h"

namespace {

/// Ids given to rows whose account has no avatar or frame.
constexpr int RANDOM_ITEM_LIMIT = 9;

// Only -1 asks for a substitute; other ids pass through unchanged, negative ones included. The
// pick is drawn anew at each call, so showing the same user twice can give two different pictures.
int ItemOrRandom(int id) {
    return id == -1 ? engine::Random::Range(0, RANDOM_ITEM_LIMIT) : id;
}

// Encodes without checking: the caller must pass a valid code point, which NextCodePoint
// guarantees. U+00E9 takes the second branch and becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

/// Decodes one code point at `i` and moves past it; a malformed sequence gives U+FFFD and
/// moves past one byte.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
    constexpr uint32_t REPLACEMENT = 0xFFFD;
    // Plain char may be signed; without the cast a byte such as 0xC3 could turn negative and pass
    // the ASCII test below.
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    uint32_t cp = 0;
    uint32_t minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return REPLACEMENT;
    }
    // Keeps the reads of the continuation bytes inside the text when it ends in the middle of a
    // sequence.
    if (i + length > text.size()) {
        ++i;
        return REPLACEMENT;
    }
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        // Skipping just the lead byte keeps what follows it: 0xC3 and then "A" gives U+FFFD and
        // "A".
        if ((next & 0xC0) != 0x80) {
            ++i;
            return REPLACEMENT;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, values past the Unicode range and surrogates. The bytes 0xC0 0x80
    // decode to 0, which is below the two-byte minimum of 0x80.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return REPLACEMENT;
    }
    i += length;
    return cp;
}

bool IsControl(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
}

}  // namespace

// The limits are tested in rising order, so each test needs its upper bound only: 500 still gives
// "100+", 501 gives "500+".
std::string UIPopUpLeaderboardUser::ShowRank(int rank) {
    if (rank < 0)
        return "???";
    if (rank <= 100)
        return std::to_string(rank);
    if (rank <= 500)
        return "100+";
    if (rank <= 1000)
        return "500+";
    return "1000+";
}

std::string UIPopUpLeaderboardUser::ShortenName(std::string_view name) {
    std::string shown;
    size_t kept = 0;
    // NextCodePoint moves i by at least one byte, so the loop ends on malformed text too. Dropped
    // control characters do not count towards the limit.
    for (size_t i = 0; i < name.size() && kept < NAME_MAX_CHARACTERS;) {
        const uint32_t cp = NextCodePoint(name, i);
        if (IsControl(cp))
            continue;
        AppendUtf8(shown, cp);
        ++kept;
    }
    return shown.empty() ? std::string("Me") : shown;
}

void UIPopUpLeaderboardUser::SetData(const UserLeaderboardData& userData, bool isSlotMine, bool isForceMine) {
    m_data = userData;
    const int rank = userData.rank;
    // An index past the configured sprites gives an empty name instead of a read out of bounds.
    const auto bgSprite = [this](size_t index) {
        return index < m_bgSprites.size() ? m_bgSprites[index] : std::string();
    };
    if (!isSlotMine) {
        // Ranks of 0 and below are not podium ranks: they show the rank text on the second
        // background.
        const bool podium = rank >= 1 && rank <= 3;
        if (m_rankIcon != nullptr) {
            // Set in both directions, because a row object may be filled again for a user of
            // another rank.
            m_rankIcon->gameObject()->SetActive(podium);
            if (podium && static_cast<size_t>(rank - 1) < m_rankIcons.size())
                m_rankIcon->sprite = m_rankIcons[static_cast<size_t>(rank - 1)];
        }
        if (m_bg != nullptr)
            m_bg->sprite = podium ? bgSprite(static_cast<size_t>(rank - 1)) : bgSprite(1);
        if (m_textRank != nullptr)
            m_textRank->gameObject()->SetActive(!podium);
    } else if ((isForceMine || rank > 1) && m_bg != nullptr) {
        m_bg->sprite = m_mineBgSprite;
    }

    const ProfileManager* profile = ProfileManager::Instance();
    if (m_ava != nullptr && profile != nullptr)
        m_ava->sprite = profile->GetUserAvatar(ItemOrRandom(userData.avatarID));
    if (m_frame != nullptr && profile != nullptr)
        m_frame->sprite = profile->GetUserFrame(ItemOrRandom(userData.frameID));
    // Written for podium rows as well, where the label of a list row is hidden.
    if (m_textRank != nullptr)
        m_textRank->SetText(ShowRank(rank));
    if (m_textName != nullptr)
        m_textName->SetText(
            ShortenName(userData.displayName.empty() ? userData.username : userData.displayName));
    // The flag comes from the loaded flag list only: the server's text is compared, never
    // turned into a path.
    if (m_flag != nullptr && profile != nullptr)
        m_flag->sprite = profile->GetUserFlag(userData.countryCode);
    if (m_textScore != nullptr)
        m_textScore->SetText(std::to_string(userData.score));
    if (m_objVIP != nullptr)
        m_objVIP->SetActive(userData.isVIP);
}
