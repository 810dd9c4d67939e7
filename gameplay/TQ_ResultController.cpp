#include "gameplay/TQ_ResultController.h"

#include <memory>

#include "framework/CVSceneManager.h"
#include "framework/PopUpAppearType.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/MainGameSceneManager.h"
#include "gameplay/TQ_UISongList.h"
#include "gameplay/TQ_UISongListItem.h"
#include "gameplay/UIPopUpFreeSong.h"
#include "gameplay/UIStarDisplay.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Graphic.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"

namespace {

std::string FormatPerfect(int perfect, int total) {
    std::string text(TQ_ResultController::DES_PERFECT);
    auto replace = [&text](std::string_view key, const std::string& value) {
        const size_t at = text.find(key);
        if (at != std::string::npos)
            text.replace(at, key.size(), value);
    };
    replace("{0}", std::to_string(perfect));
    replace("{1}", std::to_string(total));
    return text;
}

void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonSound();
}

const char* PriceTypeName(PriceType type) {
    switch (type) {
        case PriceType::None:
            return "None";
        case PriceType::Ads:
            return "Ads";
        case PriceType::Coin:
            return "Coin";
        case PriceType::VIP:
            return "VIP";
        case PriceType::Free:
            return "Free";
        case PriceType::Level:
            return "Level";
        case PriceType::Gacha:
            return "Gacha";
        case PriceType::DailyReward:
            return "DailyReward";
    }
    return "None";
}

}  // namespace

void TQ_ResultController::Start() {
    if (Hooks.ShowBanner)
        Hooks.ShowBanner();
    const bool newThreeStars = SaveResult();
    SetupListSong();
    GameManager* gm = GameManager::Instance();
    if (newThreeStars && m_nextSong && gm != nullptr && gm->RemoteConfigData().Result_UnlockSongIfCompleted) {
        if (ProfileManager* profile = ProfileManager::Instance())
            profile->UnlockSongPremium(*m_nextSong);
        if (m_songList != nullptr)
            m_songList->RefreshView();
        SetupNextButton();
    }
    ShowInterstitial();
}

bool TQ_ResultController::SaveResult() {
    GameManager* gm = GameManager::Instance();
    ProfileManager* profile = ProfileManager::Instance();
    if (gm == nullptr || profile == nullptr || !gm->CurrentSong) {
        engine::Log::Warning(std::string(LOG_TAG) + "no song was played; nothing to save");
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
        m_txtPerfect->text =
            FormatPerfect(GlimmersetGamePlay::NumPerfectTiles, GlimmersetGamePlay::CountListTileData);
    if (m_txtPercent != nullptr) {
        m_txtPercent->text =
            std::to_string(MainGameSceneManager::SongEndPercent(GlimmersetGamePlay::NumTileConsumed,
                                                                GlimmersetGamePlay::CountListTileData)) +
            "%";
    }
    if (m_uiStar != nullptr)
        m_uiStar->DisplayStar(0);

    bool newThreeStars = false;
    const int saved = profile->Music_GetStarTaked(song.ID);
    if (stars > 0) {
        StartRoutine(StarReveal(stars));
        if (saved < stars) {
            profile->Music_TakeStar(song.ID, stars);
            newThreeStars = stars >= 3;
        }
    }
    if (profile->Music_GetHighscoreTaked(song.ID) < score)
        profile->Music_TakeHighscore(song.ID, score);

    if (Hooks.LogEvent)
        Hooks.LogEvent("song_end",
                       {{"song_name", song.SongNameDownload}, {"song_mode", PriceTypeName(song.Price.Type)}});
    return newThreeStars;
}

engine::Routine TQ_ResultController::StarReveal(int stars) {
    for (int i = 0; i < stars && i < UIStarDisplay::STAR_COUNT; ++i) {
        if (m_uiStar != nullptr)
            m_uiStar->DisplayStar(i + 1);
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlaySound(SoundManager::TQ_STAR_TAKE);
        co_await engine::WaitForSeconds(STAR_REVEAL_STEP);
    }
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
    m_nextSong.reset();
    if (!offered.empty())
        m_nextSong = offered.front();
    m_nextSongAds = gm->Music_GetNextSongLocked();

    bool dailyWanted = false;
    if (m_nextSong && !profile->IsOwnedSongPremium(*m_nextSong) && gm->UI_EnableSongDaily) {
        const SongDataModel* daily = gm->GetSongData(gm->Music_GetRandomDailySong());
        dailyWanted = daily != nullptr && profile->Music_GetHighscoreTaked(daily->ID) == 0;
    }
    if (m_songList != nullptr)
        m_songList->SetUp(offered, dailyWanted);
    SetupNextButton();
}

void TQ_ResultController::SetupNextButton() {
    const ProfileManager* profile = ProfileManager::Instance();
    const bool owned = m_nextSong && profile != nullptr && profile->IsOwnedSongPremium(*m_nextSong);
    if (m_btnNext != nullptr)
        m_btnNext->SetActive(m_nextSong.has_value() && owned);
    if (m_btnNextAds != nullptr)
        m_btnNextAds->SetActive(m_nextSong.has_value() && !owned);
}

void TQ_ResultController::UpdateListSong(const SongDataModel&) {
    if (m_songList != nullptr)
        m_songList->RefreshView();
    SetupNextButton();
}

void TQ_ResultController::ShowInterstitial() {
    if (!Hooks.ShowInterstitial) {
        OnAfterInterstitial();
        return;
    }
    // The hook may report the close before it returns; the shared state tells that apart
    // from a later close and lets the after-ad step run only once.
    struct CloseState {
        bool inCall = true;
        bool closedInCall = false;
        bool done = false;
    };
    auto state = std::make_shared<CloseState>();
    m_isWaitInterstitialAds = true;
    engine::LifetimeToken token = Token();
    const bool shown = Hooks.ShowInterstitial([this, token, state] {
        if (state->inCall) {
            state->closedInCall = true;
            return;
        }
        if (state->done || !token.IsAlive())
            return;
        state->done = true;
        OnAfterInterstitial();
    });
    state->inCall = false;
    m_wasShowAds = shown;
    if (!shown || state->closedInCall) {
        state->done = true;
        OnAfterInterstitial();
    }
}

void TQ_ResultController::OnAfterInterstitial() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->ListenLastSong(true);
    m_isWaitInterstitialAds = false;
    if (!m_wasShowAds)
        return;
    const GameManager* gm = GameManager::Instance();
    if (gm != nullptr && gm->IsFirstTime && Hooks.LogEvent)
        Hooks.LogEvent("first_ads_show", {});
    OpenFreeSong();
}

void TQ_ResultController::OpenFreeSong() {
    if (!m_nextSongAds || m_popupFreeSong.empty())
        return;
    UIPopUpManager* popups = UIPopUpManager::Instance();
    if (popups == nullptr) {
        engine::Log::Warning(std::string(LOG_TAG) + "no popup manager in the scene; the gift is not shown");
        return;
    }
    auto* gift = popups->CreatePopUp<UIPopUpFreeSong>(m_popupFreeSong, PopUpAppearType::None, 0.4f,
                                                      engine::Vector3::zero(), true, false, true);
    if (gift == nullptr) {
        engine::Log::Warning(std::string(LOG_TAG) + "gift template has no gift popup: " + m_popupFreeSong);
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
    CVSceneManager* scenes = CVSceneManager::Instance();
    if (gm == nullptr || scenes == nullptr || !gm->CurrentSong)
        return;
    const SongDataModel song = *gm->CurrentSong;
    scenes->LoadScene(
        SceneID::CurrentMainGameSceneID(),
        [song] {
            if (SoundManager* sound = SoundManager::Instance())
                sound->LoadSong(song);
        },
        true);
}

void TQ_ResultController::OnButtonNextSong() {
    if (m_isWaitInterstitialAds || !m_nextSong)
        return;
    PlayButtonSound();
    const ProfileManager* profile = ProfileManager::Instance();
    if (profile != nullptr && profile->IsOwnedSongPremium(*m_nextSong)) {
        TQ_UISongListItem::PlaySong(*m_nextSong);
        return;
    }
    if (!TQ_UISongListItem::Hooks.ViewRewardedVideo) {
        engine::Log::Info(std::string(LOG_TAG) + "no rewarded ad available; the next song stays locked");
        return;
    }
    const SongDataModel song = *m_nextSong;
    TQ_UISongListItem::Hooks.ViewRewardedVideo(PLACEMENT_RESULT_NEXT, [song] {
        if (ProfileManager* p = ProfileManager::Instance())
            p->UnlockSongPremium(song);
        TQ_UISongListItem::PlaySong(song);
    });
}

void TQ_ResultController::OnButtonHome() {
    if (m_isWaitInterstitialAds)
        return;
    PlayButtonSound();
    if (CVSceneManager* scenes = CVSceneManager::Instance())
        scenes->LoadScene(SceneID::MenuHome, {}, true);
}
