/*
 * Turns score events and calls from the run into HUD changes. One event drives two listeners:
 * DisplayScore for digits and quality text, DisplayGamePercent for the slider. ProcessShowStar,
 * DisplayCompletedSong and DisplaySongCompleted all lead to the routine IEDisplayCompletedSong,
 * which outside a battle finally tells the game controller to end the run. Start takes the
 * controller's lifetime token, which the delayed and teardown code checks before using the raw
 * pointer.
 */
#include "gameplay/UIMainGameController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/services/Services.h"
#include "framework/GameDataFilePath.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "framework/VelourinEventID.h"
#include "gameplay/GameStage.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/ScoreToImage.h"
#include "gameplay/SpeedGameController.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Tween.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"

namespace {

constexpr const char* TAG = "[UIMainGameController]";
// Delay of the completed effect at the end of a battle pass, at speed ratio 1.
constexpr float PASS_EFFECT_DELAY = 0.3f;
// The quality animation: a pop from 1.3 to full size, a hold, then a fade.
constexpr float QUALITY_SECONDS = 0.8f;
constexpr float QUALITY_POP_END = 0.2f;
constexpr float QUALITY_FADE_START = 0.55f;
constexpr float QUALITY_POP_SCALE = 1.3f;
// The start text's punch: 0.2 larger at its peak, 10 swings over 0.3 s.
constexpr float PUNCH_SECONDS = 0.3f;
constexpr float PUNCH_SIZE = 0.2f;
constexpr float PUNCH_VIBRATO = 10.0f;

// Skips null objects, and skips SetActive when the state already matches, so repeated calls cost
// nothing and do not re-trigger activation.
void SetShown(engine::GameObject* object, bool shown) {
    if (object != nullptr && object->activeSelf() != shown)
        object->SetActive(shown);
}

}  // namespace

void UIMainGameController::Awake() {
    services::Ads().HideBanner();
}

void UIMainGameController::OnEnable() {
    // Both listeners are on the same event; each keeps its own token because OnDisable has to
    // remove them one by one.
    m_scoreListener = EventDispatcherExtension::RegisterListener(
        this, VelourinEventID::TQ_OnIncreaseScore, [this](const EventParam& p) { DisplayScore(p); });
    m_percentListener = EventDispatcherExtension::RegisterListener(
        this, VelourinEventID::TQ_OnIncreaseScore, [this](const EventParam& p) { DisplayGamePercent(p); });
}

void UIMainGameController::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, m_scoreListener);
    EventDispatcherExtension::RemoveListener(this, m_percentListener);
    // Leaving the HUD ends every timed routine of the run: the completion sequence and the
    // speed controller's waits for the song's completion.
    StopAllRoutines();
    // The token is tested before the pointer is used, since the controller may be destroyed before
    // the HUD when the scene comes down.
    if (m_gameControllerAlive.IsAlive() && m_gameController != nullptr) {
        if (SpeedGameController* speed = m_gameController->SpeedController())
            speed->StopAllRoutines();
    }
}

void UIMainGameController::Start() {
    if (m_gameController != nullptr)
        m_gameControllerAlive = m_gameController->Token();
    SetUpStatusBar();
    // Draws the score the run starts with, which need not be 0; later changes arrive through the
    // listener.
    if (m_uiScoreChallenge != nullptr) {
        const GameManager* gm = GameManager::Instance();
        m_uiScoreChallenge->DisplayScore(gm != nullptr ? gm->Song_CurrentScore : 0);
    }
    if (!services::Battle().IsBattleOnline())
        return;
    SetShown(m_sliChallengeScore, false);
    if (m_uiScoreChallenge != nullptr)
        SetShown(m_uiScoreChallenge->gameObject(), false);
    UIPopUpManager* popups = UIPopUpManager::Instance();
    engine::GameObject* stage =
        popups != nullptr
            ? popups->CreatePopUp(GameDataFilePath::UI_POPUP_BATTLE_STAGE, PopUpAppearType::None, 0.4f,
                                  engine::Vector3::zero(), true, false, false)
            : nullptr;
    if (stage == nullptr) {
        engine::Log::Warning(TAG, "the battle stage popup could not be opened");
        return;
    }
    services::Battle().SetupBattleStage(stage, m_gameController);
}

// Without a manager or a current song the name is blank and the best score reads 0.
void UIMainGameController::SetUpStatusBar() {
    const GameManager* gm = GameManager::Instance();
    const SongDataModel* song = gm != nullptr ? gm->CurrentSong.get() : nullptr;
    if (m_txtSongName != nullptr)
        m_txtSongName->SetText(song != nullptr ? song->Name : std::string());
    int best = 0;
    if (song != nullptr) {
        if (const ProfileManager* profile = ProfileManager::Instance())
            best = profile->Music_GetHighscoreTaked(song->ID);
    }
    if (m_txtBestScore != nullptr)
        m_txtBestScore->SetText("Best Score: " + std::to_string(best));
}

void UIMainGameController::OffStatusBar(bool /*hasAnimation*/) {
    SetShown(m_statusBar, false);
}

void UIMainGameController::DisplayStart(const std::string& content) {
    if (m_txtStart == nullptr)
        return;
    engine::GameObject* object = m_txtStart->gameObject();
    SetShown(object, true);
    m_txtStart->SetText(content + "!");
    engine::Transform* t = &object->transform();
    // A punch still running on this text is ended before the scale is reset, so two tweens do not
    // write the same scale.
    engine::Tweens::Kill(t, true);
    t->localScale = engine::Vector3::one();
    engine::Tweens::Run(
        PUNCH_SECONDS,
        [t](float k) {
            // A sine that crosses zero at every tenth of k, under an envelope shrinking from 0.2
            // to 0. At k = 0.05 the swing is 0.19 (scale 1.19), at k = 0.15 it is -0.17 (scale
            // 0.83), and at k = 1 the text is back at full size. Linear easing keeps the swings
            // evenly spaced in time.
            const float swing =
                PUNCH_SIZE * (1.0f - k) * std::sin(k * PUNCH_VIBRATO * std::numbers::pi_v<float>);
            t->localScale = {1.0f + swing, 1.0f + swing, 1.0f};
        },
        object->Token())
        ->SetEase(engine::Ease::Linear)
        ->SetTarget(t);
}

void UIMainGameController::OffTextStart() {
    if (m_txtStart != nullptr)
        SetShown(m_txtStart->gameObject(), false);
}

void UIMainGameController::DisplayScore(const EventParam& sender) {
    const GameManager* gm = GameManager::Instance();
    const int score = gm != nullptr ? gm->Song_CurrentScore : 0;
    if (m_uiScoreChallenge != nullptr)
        m_uiScoreChallenge->DisplayScore(score);
    // The pointer form of any_cast returns null, rather than throwing, when the event carries
    // something other than an int.
    const int* points = std::any_cast<int>(&sender);
    if (points == nullptr)
        return;  // a hold bonus: digits only
    // Maps points to the order of the text array: 3 points give index 0, 2 give 1 and 1 gives 2.
    // Other values fall outside the array and DisplayQuality ignores them.
    DisplayQuality(3 - *points);
    // The battle receives the running total, not the points, so a hold bonus that returned early
    // above is included with the next scored press.
    if (services::Battle().IsBattleOnline())
        services::Battle().DisplayScore(score);
}

void UIMainGameController::DisplayQuality(int index) {
    if (index < 0 || index >= static_cast<int>(m_animTxtQualityCat.size()))
        return;
    for (size_t i = 0; i < m_animTxtQualityCat.size(); ++i)
        SetShown(m_animTxtQualityCat[i], static_cast<int>(i) == index);
    PlayQualityAnimation(m_animTxtQualityCat[static_cast<size_t>(index)]);
}

void UIMainGameController::PlayQualityAnimation(engine::GameObject* text) {
    if (text == nullptr)
        return;
    engine::Transform* t = &text->transform();
    engine::CanvasGroup* group = text->GetComponent<engine::CanvasGroup>();
    // Kills the tween that the SetTarget call below tagged with this text. Scale and alpha are
    // then reset by hand, so a text that had already faded out is visible again at once.
    engine::Tweens::Kill(text);
    t->localScale = {QUALITY_POP_SCALE, QUALITY_POP_SCALE, 1.0f};
    if (group != nullptr)
        group->alpha = 1.0f;
    engine::Tweens::Run(
        QUALITY_SECONDS,
        [t, group](float k) {
            // The pop takes the first fifth of the time: k = 0.1 gives pop 0.5 and scale 1.15, and
            // from k = 0.2 on the scale stays 1. The alpha holds at 1 until k = 0.55, is 0.5 at k
            // = 0.775 and reaches 0 at the end. The object itself stays active, only transparent.
            // Without a CanvasGroup the text pops but does not fade.
            const float pop = std::min(1.0f, k / QUALITY_POP_END);
            const float s = QUALITY_POP_SCALE + (1.0f - QUALITY_POP_SCALE) * pop;
            t->localScale = {s, s, 1.0f};
            if (group != nullptr)
                group->alpha = k < QUALITY_FADE_START
                                   ? 1.0f
                                   : 1.0f - (k - QUALITY_FADE_START) / (1.0f - QUALITY_FADE_START);
        },
        text->Token())
        ->SetEase(engine::Ease::Linear)
        ->SetTarget(text);
}

// The event's content is not needed: the progress is read from the controller, so presses and hold
// bonuses are treated alike.
void UIMainGameController::DisplayGamePercent(const EventParam& /*sender*/) {
    if (m_sliChallengeFill == nullptr || m_gameController == nullptr)
        return;
    m_sliChallengeFill->fillAmount = m_gameController->GetCurrentSongPercentChallenge();
}

float UIMainGameController::SliderValue() const {
    return m_sliChallengeFill != nullptr ? m_sliChallengeFill->fillAmount : 0.0f;
}

int UIMainGameController::CurrentCountStar() const {
    return m_gameController != nullptr ? m_gameController->CurrentNumStar : 0;
}

void UIMainGameController::ProcessShowStar(bool /*forceShowStar*/) {
    if (services::Battle().IsBattleOnline())
        return;
    // The count is 1-based and the arrays 0-based. Only the newest star is drawn, so this must be
    // called once for each star: going straight from 1 to 3 would leave the second one empty, and
    // each call at 3 starts another completion sequence.
    const int n = CurrentCountStar();
    if (n < 1 || n > STAR_COUNT)
        return;
    const size_t i = static_cast<size_t>(n - 1);
    SetShown(m_objStarChallenge[i], true);
    if (m_imgStarNormal[i] != nullptr)
        m_imgStarNormal[i]->SetEnabled(false);
    if (n == STAR_COUNT)
        StartRoutine(IEDisplayCompletedSong(COMPLETED_EFFECT_DELAY));
}

void UIMainGameController::DisplayCompletedSong(float speedRatio) {
    // Hidden first so that the routine's later activation is a real change and the effect can
    // appear again on the next pass.
    SetShown(m_vfxCompletedSong, false);
    // A faster pass shortens the wait: ratio 1.5 gives 0.2 s. A ratio of 0 or below falls back to
    // 0.3 s, which avoids dividing by zero.
    const float delay = speedRatio > 0.0f ? PASS_EFFECT_DELAY / speedRatio : PASS_EFFECT_DELAY;
    StartRoutine(IEDisplayCompletedSong(delay));
}

void UIMainGameController::DisplaySongCompleted() {
    StartRoutine(IEDisplayCompletedSong(COMPLETED_EFFECT_DELAY));
}

// Effect and clap are common to both modes; a battle stops there, so this routine does not end
// battle runs. StopAllRoutines in OnDisable can cut the sequence off at either wait.
engine::Routine UIMainGameController::IEDisplayCompletedSong(float delay) {
    co_await engine::WaitForSeconds(delay);
    SetShown(m_vfxCompletedSong, true);
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySound(SoundManager::HAND_CLAP);
    if (services::Battle().IsBattleOnline())
        co_return;
    co_await engine::WaitForSeconds(COMPLETED_END_DELAY);
    // A run that already ended (a miss during the wait) is not ended a second time.
    if (m_gameControllerAlive.IsAlive() && m_gameController != nullptr &&
        m_gameController->CurrentGameStage != GameStage::GameOver)
        m_gameController->ProcessEndGame();
}
