// ProfileManager: online battle counters, the game server's copy of the profile and the
// seasonal gacha's state.
#include <charconv>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/CVPlayerPrefsDefine.h"
#include "framework/EventDispatcher.h"
#include "framework/services/Services.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/TaskScheduler.h"
#include "platform/runtime/Time.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"

namespace {

constexpr std::string_view LOG_TAG = "[Profile]";

/// A whole decimal number filling the whole text.
std::optional<int64_t> ParseWhole(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests matter: "12x" yields 12 without an error but stops at the x, while empty or
    // out-of-range text sets the error code.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

/// Stores a different counter value and requests a save.
void StoreCounter(ProfileManager& profile, int& field, int value, bool forceSave) {
    // An unchanged value requests no save at all, not even when forceSave is true.
    if (field == value)
        return;
    field = value;
    profile.SaveLocalUserData(forceSave);
}

}  // namespace

// The returned text is appended to the board prefix in NakamaSubmitBattlePoint, so changing a
// string here sends scores to a different leaderboard.
std::string_view ProfileManager::BattleModeName(::BattleMode mode) {
    switch (mode) {
        case ::BattleMode::Amateur:
            return "Amateur";
        case ::BattleMode::Professional:
            return "Professional";
        case ::BattleMode::SuperStar:
            return "SuperStar";
    }
    // A value matching no case lands here, in line with the default branches that read and write
    // the SuperStar score for it.
    return "SuperStar";
}

int ProfileManager::GetBattlePoint(::BattleMode battleMode) const {
    switch (battleMode) {
        case ::BattleMode::Professional:
            return UserData.BattleScoreProfessional;
        case ::BattleMode::Amateur:
            return UserData.BattleScoreAmateur;
        default:
            return UserData.BattleScoreSuperStar;
    }
}

void ProfileManager::SetTotalMatch(int value) {
    StoreCounter(*this, UserData.TotalMatch, value, false);
}
void ProfileManager::SetTotalPoint(int value) {
    StoreCounter(*this, UserData.TotalPoint, value, false);
}
void ProfileManager::SetBattleMode(::BattleMode value) {
    if (UserData.BattleMode == value)
        return;
    UserData.BattleMode = value;
    SaveLocalUserData(true);
}
// Unlike the other counters that go through StoreCounter, this one asks for a forced save on each
// change.
void ProfileManager::SetCountMatchingFailed(int value) {
    StoreCounter(*this, UserData.CountMatchingFailed, value, true);
}
void ProfileManager::SetCountOnlineWin(int value) {
    StoreCounter(*this, UserData.CountOnlineWin, value, false);
}
void ProfileManager::SetTotalBotMatch(int value) {
    StoreCounter(*this, UserData.TotalBotMatch, value, false);
}
void ProfileManager::SetCountWinBot(int value) {
    StoreCounter(*this, UserData.CountWinBot, value, false);
}

// point is the new score and replaces the mode's old one, while pointTaked is added to the running
// total. With a total of 300, point 1200 and pointTaked 25 leave the mode's score at 1200 and the
// total at 325. The profile is updated and saved first, so the match counts locally even when
// online play is locked or the submission fails.
engine::Task<void> ProfileManager::NakamaSubmitBattlePoint(::BattleMode battleMode, int point, int pointTaked,
                                                           bool isLocalPlayerWon, bool isPlayWithBot) {
    switch (battleMode) {
        case ::BattleMode::Professional:
            UserData.BattleScoreProfessional = point;
            break;
        case ::BattleMode::Amateur:
            UserData.BattleScoreAmateur = point;
            break;
        default:
            UserData.BattleScoreSuperStar = point;
            break;
    }
    // A bot match counts in both TotalBotMatch and TotalMatch, and winning it raises CountWinBot
    // but not CountOnlineWin. A lost online match raises only TotalMatch here.
    if (isPlayWithBot) {
        if (isLocalPlayerWon)
            SetCountWinBot(CountWinBot() + 1);
        SetTotalBotMatch(TotalBotMatch() + 1);
    } else if (isLocalPlayerWon) {
        SetCountOnlineWin(CountOnlineWin() + 1);
    }
    SetTotalMatch(TotalMatch() + 1);
    SetTotalPoint(TotalPoint() + pointTaked);
    // The mode's score was assigned directly, without a setter, and the setters above ask only for
    // unforced saves. This forced save comes after the last change and so covers all of them.
    SaveLocalUserData(true);
    if (!IsOnlineUnlocked())
        co_return;
    // The name is a local of the coroutine, so it lives across the suspension and can still be
    // used in the catch block.
    const std::string board = std::string(LEADERBOARD_BATTLE) + std::string(BattleModeName(battleMode));
    try {
        co_await services::GameServer().SubmitBattleOnlineScore(point, board,
                                                                engine::CancellationToken::None());
    } catch (const std::exception& error) {
        // A failed submission is only logged, and the score stored above stays. Nothing after the
        // await touches the profile, which is why no lifetime token is taken here; code added
        // below that uses members would need one.
        engine::Log::Warning(LOG_TAG,
                             engine::Concat("battle score submission to ", board, " failed: ", error.what()));
    }
}

engine::Task<void> ProfileManager::Nakama_SubmitScore() {
    // A call made while an earlier submission is still waiting ends here, so two never overlap.
    if (m_isSubmittingScore)
        co_return;
    const std::string stored =
        engine::PlayerPrefs::GetString(CVPlayerPrefsDefine::LAST_TIME_SUBMIT_TO_ALL_TIME_LEADERBOARD);
    // Empty or unreadable text counts as 0, so the elapsed time is then measured from the Unix
    // epoch.
    const int64_t last = ParseWhole(stored).value_or(0);
    const int64_t now = engine::DateTime::Now().ToUnixSeconds();
    // A stored moment ahead of now means the clock was set back: it holds nothing back.
    const bool recent = last <= now && now - last < SUBMIT_SCORE_INTERVAL;
    if (recent || !IsOnlineUnlocked())
        co_return;
    // Must be set before the co_await, because another call can enter while this one is suspended.
    m_isSubmittingScore = true;
    const engine::LifetimeToken alive = Token();
    // Starting from the refusal pair lets an exception fall through to the same branch as a
    // refused submission.
    std::pair<int32_t, int32_t> result{-1, -1};
    try {
        result = co_await services::GameServer().SubmitLeaderboardScore(
            UserData.StarCollected, std::string(LEADERBOARD_ALL_TIME), false,
            engine::CancellationToken::None());
    } catch (const std::exception& error) {
        engine::Log::Warning(LOG_TAG, engine::Concat("star submission failed: ", error.what()));
    }
    // The profile may be destroyed during the wait, so this check has to precede any use of its
    // members.
    if (!alive.IsAlive())
        co_return;
    // Cleared before the result is examined, so a failed attempt does not block later ones.
    m_isSubmittingScore = false;
    // Both halves must be -1 to count as a refusal. The time is then left unwritten, so the
    // interval does not hold back the next call.
    if (result.first == -1 && result.second == -1) {
        engine::Log::Info(LOG_TAG, "star submission not accepted; the next star gain sends it again");
        co_return;
    }
    // Stores the moment read before the request, so the interval runs from the start of the
    // submission, not from its answer.
    engine::PlayerPrefs::SetString(CVPlayerPrefsDefine::LAST_TIME_SUBMIT_TO_ALL_TIME_LEADERBOARD,
                                   std::to_string(now));
}

void ProfileManager::Nakama_FetchProfile() {
    if (m_wasFetchProfileNakama)
        return;
    // Set before the wait begins and not reset when it fails, so repeated calls start the fetch
    // once per profile object.
    m_wasFetchProfileNakama = true;
    Nakama_AwaitFetchProfile().Forget();
}

// Polls once per frame until the server is initialised and then until it has an account. False
// means either a timeout or that the profile was destroyed while waiting.
engine::Task<bool> ProfileManager::WaitForServerAccount() {
    const engine::LifetimeToken alive = Token();
    using Test = bool (services::IGameServer::*)() const;
    for (Test ready : {static_cast<Test>(&services::IGameServer::IsInitialized),
                       static_cast<Test>(&services::IGameServer::HasAccount)}) {
        // Each condition gets a fresh deadline, so the whole wait can last about twice
        // SERVER_WAIT_SECONDS. If the limit were 10 and initialisation took 8 seconds, the account
        // would have until about second 18.
        const double deadline = engine::Time::realtimeSinceStartup() + SERVER_WAIT_SECONDS;
        // Readiness is tested before the deadline, so a server that is already ready passes
        // without suspending.
        while (!(services::GameServer().*ready)()) {
            if (engine::Time::realtimeSinceStartup() >= deadline)
                co_return false;
            co_await engine::NextFrameAsync();
            if (!alive.IsAlive())
                co_return false;
        }
    }
    co_return true;
}

engine::Task<void> ProfileManager::Nakama_AwaitFetchProfile() {
    const engine::LifetimeToken alive = Token();
    const bool hasAccount = co_await WaitForServerAccount();
    // The token is checked again because the call below reads the profile. The branch itself uses
    // no members, so it can run after the profile is gone.
    if (!hasAccount || !alive.IsAlive()) {
        engine::Log::Info(LOG_TAG,
                          "no game-server account in time; the avatar and frame are not synchronised");
        co_return;
    }
    Nakama_FetchProfileAvatarAndFrame();
}

engine::Task<void> ProfileManager::Nakama_AwaitUpdateVIPStatus() {
    co_await WaitForServerAccount();
}

void ProfileManager::Nakama_FetchProfileAvatarAndFrame() {
    const std::map<std::string, std::string> metadata = services::GameServer().GetUserMetadata();
    const std::optional<int> avatar = MetadataNumber(metadata, "avatar_id");
    const std::optional<int> frame = MetadataNumber(metadata, "frame_id");
    // The local choice wins: the server's copy is overwritten unless both ids are present and
    // equal. A missing key forces an update even when the local id is 0, whereas an unreadable one
    // reads as 0 and matches it.
    if (avatar && frame && *avatar == UserData.AvatarID && *frame == UserData.FrameID)
        return;
    services::GameServer().UpdateAvatarAndFrame(UserData.AvatarID, UserData.FrameID);
}

UserLeaderboardData ProfileManager::Nakama_GetCurrentData() const {
    UserLeaderboardData row;
    row.avatarID = UserData.AvatarID;
    row.frameID = UserData.FrameID;
    row.username = UserData.Name;
    row.displayName = UserData.Name;
    row.score = UserData.StarCollected;
    row.countryCode = GameManager::GetCountryCode();
    row.isVIP = IsVIP();
    return row;
}

// Keeps a missing key apart from a bad value: no entry gives nullopt, "" gives 0 silently, "7a"
// gives 0 with a warning, and "7" gives 7.
std::optional<int> ProfileManager::MetadataNumber(const std::map<std::string, std::string>& metadata,
                                                  std::string_view key) {
    const auto found = metadata.find(std::string(key));
    if (found == metadata.end())
        return std::nullopt;
    const std::string& text = found->second;
    if (text.empty())
        return 0;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        engine::Log::Warning(
            LOG_TAG, engine::Concat("account metadata \"", key, "\" is not a whole number; it reads as 0"));
        return 0;
    }
    return value;
}

// Seasonal gacha state.

void ProfileManager::SetCandyCollected(int value) {
    const int old = UserData.CandyCollected;
    if (old == value)
        return;
    UserData.CandyCollected = value;
    SaveLocalUserData();
    // Listeners receive the signed change, not the new total: going from 10 to 7 sends -3. The
    // event follows the assignment, so a listener reading the profile sees the new count.
    EventDispatcherExtension::PostEvent(this, "On_Changed_XMas_Candy", static_cast<int32_t>(value - old));
}

void ProfileManager::SetXMasRarities(std::vector<Rarity> value) {
    UserData.XMasRarities = std::move(value);
    SaveLocalUserData(true);
}

engine::DateTime ProfileManager::XMasEndTime() const {
    // An end time that was never stored gives MinValue, the same result as unreadable text but
    // without the warning.
    if (UserData.XMasEndTime.empty())
        return engine::DateTime::MinValue;
    const std::optional<engine::DateTime> end = engine::DateTime::FromStorageText(UserData.XMasEndTime);
    if (!end) {
        engine::Log::Warning(LOG_TAG, "the season's end time cannot be read; it counts as passed");
        return engine::DateTime::MinValue;
    }
    return *end;
}

void ProfileManager::SetXMasEndTime(engine::DateTime value) {
    // XMasEndTime reads this text back with FromStorageText, so the two conversions must stay a
    // matching pair.
    UserData.XMasEndTime = value.ToStorageText();
    SaveLocalUserData(true);
}
