/*
 * Runs the screen that follows a song. Start saves the run, builds the song offer and then asks
 * for an interstitial. Saving comes first because its result may unlock the first offered song,
 * and because the daily-song check reads saved highscores. Two songs are kept apart: m_nextSong
 * drives the two next buttons, m_nextSongAds the gift popup. While m_isWaitInterstitialAds is set
 * the button handlers return at once, and OnAfterInterstitial clears it whether or not an ad was
 * shown.
 */
#include "gameplay/TQ_ResultController.h"

#include <memory>
#include <vector>

#include "framework/CVSceneManager.h"
#include "framework/PopUpAppearType.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "framework/services/Services.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/MainGameSceneManager.h"
#include "gameplay/TQ_UISongList.h"
#include "gameplay/UIPopUpFreeSong.h"
#include "gameplay/UIStarDisplay.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringFormat.h"
#include "platform/ui/Graphic.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"

namespace {

// LOG_TAG without its trailing blank: the tagged log puts one between tag and message.
constexpr std::string_view TAG =
    TQ_ResultController::LOG_TAG.substr(0, TQ_ResultController::LOG_TAG.size() - 1);
// Analytics events of the result screen.
constexpr std::string_view SONG_END = "song_end";
constexpr std::string_view FIRST_ADS_SHOW = "first_ads_show";
// The interstitial: behind the ad-break screen, shown 1 s after it opens, with its countdown
// displayed from 0.
constexpr float INTERSTITIAL_DELAY_SECONDS = 1.0f;
constexpr float INTERSTITIAL_COUNTDOWN_SECONDS = 0.0f;

void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonSound();
}

// A value without an enum name is logged as "None", so the event still carries a song mode.
std::string PriceTypeName(PriceType type) {
    return std::string(engine::EnumName(type).value_or("None"));
}

}  // namespace

void TQ_ResultController::Start() {
    services::Ads().ShowBanner();
    const bool newThreeStars = SaveResult();
    SetupListSong();
    GameManager* gm = GameManager::Instance();
    // The reward needs a new three-star best, an offered song and the remote switch together. The
    // list and buttons were already drawn with the song locked, so both are drawn again after the
    // unlock.
    if (newThreeStars && m_nextSong && gm != nullptr && gm->RemoteConfigData().Result_UnlockSongIfCompleted) {
        if (ProfileManager* profile = ProfileManager::Instance())
            profile->UnlockSongPremium(*m_nextSong);
        if (m_songList != nullptr)
            m_songList->RefreshView();
        SetupNextButton();
    }
    ShowInterstitial();
}

// Without both managers and a current song nothing is written or logged, and the labels keep their
// scene text. The false result then also rules out the unlock in Start.
bool TQ_ResultController::SaveResult() {
    GameManager* gm = GameManager::Instance();
    ProfileManager* profile = ProfileManager::Instance();
    if (gm == nullptr || profile == nullptr || !gm->CurrentSong) {
        engine::Log::Warning(TAG, "no song was played; nothing to save");
        return false;
    }
    const SongDataModel& song = *gm->CurrentSong;
    const int score = gm->Song_CurrentScore;
    const int stars = gm->Song_CurrentStar;

    if (m_txtSongName != nullptr)
        m_txtSongName->text = song.Name;
    if (m_txtScore != nullptr)
        m_txtScore->text = std::to_string(score);
    if (m_txtPerfect != nullptr)
        m_txtPerfect->text = engine::FormatIndexed(DES_PERFECT, GlimmersetGamePlay::NumPerfectTiles,
                                                   GlimmersetGamePlay::CountListTileData);
    if (m_txtPercent != nullptr) {
        m_txtPercent->text =
            std::to_string(MainGameSceneManager::SongEndPercent(GlimmersetGamePlay::NumTileConsumed,
                                                                GlimmersetGamePlay::CountListTileData)) +
            "%";
    }
    // Empties the star row first; StarReveal then raises it one star at a time, and a run without
    // stars leaves it at zero.
    if (m_uiStar != nullptr)
        m_uiStar->DisplayStar(0);

    // Only an improvement counts. With 2 stars saved, a run of 3 is stored and gives true; with 3
    // saved, another run of 3 stores nothing and gives false; going from 1 to 2 is stored but
    // still gives false.
    bool newThreeStars = false;
    const int saved = profile->Music_GetStarTaked(song.ID);
    if (stars > 0) {
        StartRoutine(StarReveal(stars));
        if (saved < stars) {
            profile->Music_TakeStar(song.ID, stars);
            newThreeStars = stars >= 3;
        }
    }
    // Checked apart from the stars, so a run with no stars can still set a highscore. An equal
    // score is not written again.
    if (profile->Music_GetHighscoreTaked(song.ID) < score)
        profile->Music_TakeHighscore(song.ID, score);

    // Sent for each saved run, improved or not. The strings alternate between parameter name and
    // value, so they must be added in pairs.
    services::Analytics().LogEvent(SONG_END,
                                   std::vector<std::string>{"song_name", song.SongNameDownload, "song_mode",
                                                            PriceTypeName(song.Price.Type)});
    return newThreeStars;
}

// Shows the stars one by one, then plays a closing sound chosen by their number. For 3 stars,
// counted from the first step, they appear at 0, 0.5 and 1.0 s; the loop waits once more after the
// last star and TIME_STEP follows, so the closing sound comes at about 1.7 s.
engine::Routine TQ_ResultController::StarReveal(int stars) {
    for (int i = 0; i < stars && i < UIStarDisplay::STAR_COUNT; ++i) {
        if (m_uiStar != nullptr)
            m_uiStar->DisplayStar(i + 1);
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlaySound(SoundManager::TQ_STAR_TAKE);
        co_await engine::WaitForSeconds(STAR_REVEAL_STEP);
    }
    // The sound name is built from the star count, so counts outside 1 to 3 get no closing sound.
    if (stars >= 1 && stars <= 3) {
        co_await engine::WaitForSeconds(TIME_STEP);
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlaySound(std::string(SoundManager::TQ_STAR) + std::to_string(stars));
    }
}

void TQ_ResultController::SetupListSong() {
    GameManager* gm = GameManager::Instance();
    const ProfileManager* profile = ProfileManager::Instance();
    if (gm == nullptr || profile == nullptr)
        return;
    const std::vector<SongDataModel> offered =
        gm->Music_GetRandomSongResult(gm->CurrentSong.get(), NEXT_SONG_COUNT, 0);
    // Cleared first so that an empty offer leaves no earlier song behind; SetupNextButton then
    // hides both buttons.
    m_nextSong.reset();
    if (!offered.empty())
        m_nextSong = offered.front();
    m_nextSongAds = gm->Music_GetNextSongLocked();

    bool dailyWanted = false;
    // The daily row is asked for only while the next song is still locked, daily songs are on and
    // the daily song has no highscore yet.
    if (m_nextSong && !profile->IsOwnedSongPremium(*m_nextSong) && gm->UI_EnableSongDaily) {
        const SongDataModel* daily = gm->GetSongData(gm->Music_GetRandomDailySong());
        dailyWanted = daily != nullptr && profile->Music_GetHighscoreTaked(daily->ID) == 0;
    }
    if (m_songList != nullptr)
        m_songList->SetUp(offered, dailyWanted);
    SetupNextButton();
}

// At most one of the two buttons is active: none without a next song, the plain one when it is
// owned, the ad one when it is locked. A missing profile counts as locked.
void TQ_ResultController::SetupNextButton() {
    const ProfileManager* profile = ProfileManager::Instance();
    const bool owned = m_nextSong && profile != nullptr && profile->IsOwnedSongPremium(*m_nextSong);
    if (m_btnNext != nullptr)
        m_btnNext->SetActive(m_nextSong.has_value() && owned);
    if (m_btnNextAds != nullptr)
        m_btnNextAds->SetActive(m_nextSong.has_value() && !owned);
}

// The argument is not needed because ownership is read again from the profile. The offer itself is
// not drawn anew, so the rows and the next song stay the ones the player was looking at.
void TQ_ResultController::UpdateListSong(const SongDataModel&) {
    if (m_songList != nullptr)
        m_songList->RefreshView();
    SetupNextButton();
}

void TQ_ResultController::ShowInterstitial() {
    services::IAds& ads = services::Ads();
    // Counted on each visit to this screen, also when no ad follows.
    ads.AddCountGamePlayAds();
    // On this path m_wasShowAds is still false, so OnAfterInterstitial restores the sound and
    // stops before the gift.
    if (!ads.IsEnoughTimeShowInterstitial() || !ads.IsInterstitialAdsLoaded()) {
        OnAfterInterstitial();
        return;
    }
    // The ads may report the close before the show returns; the shared state tells that apart
    // from a later close and lets the after-ad step run only once.
    struct CloseState {
        // True until InterstitialForceShow has returned; a close that arrives earlier is only
        // noted in closedInCall.
        bool inCall = true;
        bool closedInCall = false;
        // Set by whichever side runs the after-ad step first, so a repeated or late close does
        // nothing.
        bool done = false;
    };
    auto state = std::make_shared<CloseState>();
    // Set before the show so the buttons are blocked from the request on.
    m_isWaitInterstitialAds = true;
    // The ad may close after this component is gone, so the callback checks the token before it
    // touches any member.
    engine::LifetimeToken token = Token();
    auto onClose = [this, token, state] {
        // The step can't run here yet: m_wasShowAds is assigned only after the show returns, and
        // OnAfterInterstitial would read the old value and skip the gift.
        if (state->inCall) {
            state->closedInCall = true;
            return;
        }
        if (state->done || !token.IsAlive())
            return;
        state->done = true;
        OnAfterInterstitial();
    };
    const bool shown = ads.InterstitialForceShow(onClose, "", true, INTERSTITIAL_DELAY_SECONDS,
                                                 INTERSTITIAL_COUNTDOWN_SECONDS, true);
    state->inCall = false;
    m_wasShowAds = shown;
    // Two cases finish here: no ad was shown, or it closed during the call. An ad still open is
    // left to onClose.
    if (!shown || state->closedInCall) {
        state->done = true;
        OnAfterInterstitial();
    }
}

// Common end of the paths with and without an ad. The sound and the button lock are handled for
// both; only the event and the gift depend on an ad having been shown.
void TQ_ResultController::OnAfterInterstitial() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->ListenLastSong(true);
    m_isWaitInterstitialAds = false;
    if (!m_wasShowAds)
        return;
    const GameManager* gm = GameManager::Instance();
    if (gm != nullptr && gm->IsFirstTime)
        services::Analytics().LogEvent(FIRST_ADS_SHOW);
    OpenFreeSong();
}

// Needs both a locked song and a template path; without either, no popup is created.
void TQ_ResultController::OpenFreeSong() {
    if (!m_nextSongAds || m_popupFreeSong.empty())
        return;
    UIPopUpManager* popups = UIPopUpManager::Instance();
    if (popups == nullptr) {
        engine::Log::Warning(TAG, "no popup manager in the scene; the gift is not shown");
        return;
    }
    auto* gift = popups->CreatePopUp<UIPopUpFreeSong>(m_popupFreeSong, PopUpAppearType::None, 0.4f,
                                                      engine::Vector3::zero(), true, false, true);
    if (gift == nullptr) {
        engine::Log::Warning(TAG, "gift template has no gift popup: " + m_popupFreeSong);
        return;
    }
    m_isShowingFreeSong = true;
    gift->SetUp(this, *m_nextSongAds);
}

void TQ_ResultController::OnButtonReplay() {
    if (m_isWaitInterstitialAds)
        return;
    PlayButtonSound();
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || !gm->CurrentSong) {
        engine::Log::Warning(TAG, "no song was played; nothing to replay");
        return;
    }
    // Copied because the load works on the manager that holds CurrentSong; the copy stays valid
    // for the log call even if that pointer is replaced.
    const SongDataModel song = *gm->CurrentSong;
    gm->LoadSongForPlay(song, true);
    if (CVSceneManager* scenes = CVSceneManager::Instance())
        scenes->LoadScene(SceneID::CurrentMainGameSceneID(), {}, true);
    services::Analytics().LogSongStart(song);
}

void TQ_ResultController::OnButtonNextSong() {
    if (m_isWaitInterstitialAds || !m_nextSong)
        return;
    PlayButtonSound();
    GameManager* gm = GameManager::Instance();
    const ProfileManager* profile = ProfileManager::Instance();
    const SongDataModel song = *m_nextSong;
    // An owned song starts at once. A locked one, or a missing profile, goes through the rewarded
    // ad.
    if (profile != nullptr && profile->IsOwnedSongPremium(song)) {
        if (gm != nullptr)
            gm->PlaySong(song, {}, {});
        services::Analytics().LogSongStart(song);
        return;
    }
    // The reward callback captures the song by value and not this component, so it can run after
    // the result scene has been left. It unlocks the song before playing it.
    services::Ads().ViewRewardedVideo(
        [song] {
            services::Analytics().LogEvent(EVENT_UNLOCK_NEXT_SONG_BY_ADS);
            if (ProfileManager* p = ProfileManager::Instance())
                p->UnlockSongPremium(song);
            if (GameManager* manager = GameManager::Instance())
                manager->PlaySongWithMode(song);
        },
        {}, PLACEMENT_RESULT_NEXT, true);
}

void TQ_ResultController::OnButtonHome() {
    if (m_isWaitInterstitialAds)
        return;
    PlayButtonSound();
    if (CVSceneManager* scenes = CVSceneManager::Instance())
        scenes->LoadScene(SceneID::MenuHome, {}, true);
}
