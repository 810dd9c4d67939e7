/*
 * Drives one battle card: player details and score go into template-set widgets, with emoji
 * reactions and the end state on top. SetUp copies the model and resets the card; DisplayScore
 * then takes new scores and, at limited intervals, asks ShowEmoji for a reaction that depends on
 * whether the lead changed. ShowEndResult uses the same ShowEmoji, but its emoji stays up.
 */
#include "battle/UIPlayerScore.h"

#include <algorithm>

#include "battle/BattleManager.h"
#include "battle/EmojiView.h"
#include "battle/PvPConstant.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Routine.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Tween.h"
#include "profile/ProfileManager.h"

namespace PhotonPvP {

namespace {

void SetShown(engine::GameObject* object, bool shown) {
    if (object != nullptr)
        object->SetActive(shown);
}

engine::Routine HideLater(engine::GameObject* holder, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    SetShown(holder, false);
}

// Weighs the channels by the Rec. 601 luma factors and keeps alpha: pure red (1, 0, 0) becomes
// (0.299, 0.299, 0.299).
engine::Color Grey(engine::Color c) {
    const float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return {l, l, l, c.a};
}

}  // namespace

// Captures the colours once while the image count stays the same, so repeated SetGrayEffect calls
// blend from the original and not from an already greyed colour. A null image still takes a slot,
// which keeps both vectors on the same index.
void GrayscaleController::Remember() {
    if (m_colors.size() == images.size())
        return;
    m_colors.clear();
    for (engine::Image* image : images)
        m_colors.push_back(image != nullptr ? image->color : engine::Color::White());
}

void GrayscaleController::SetGrayEffect(float effectAmount) {
    Remember();
    m_amount = std::clamp(effectAmount, 0.0f, 1.0f);
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (images[i] == nullptr)
            continue;
        const engine::Color from = m_colors[i];
        const engine::Color to = Grey(from);
        // Halfway (0.5), pure red has r = 1 + (0.299 - 1) * 0.5 = 0.6495, while g and b rise to
        // 0.1495.
        images[i]->color = {from.r + (to.r - from.r) * m_amount, from.g + (to.g - from.g) * m_amount,
                            from.b + (to.b - from.b) * m_amount, from.a};
    }
}

void GrayscaleController::TweenGrayEffect() {
    SetGrayEffect(0.0f);
    engine::Tweens::Run(
        PvPConstant::TWEEN_DURATION_QUICK, [this](float t) { SetGrayEffect(t); }, Token())
        ->SetEase(engine::Ease::Linear);
}

void UIPlayerScore::SetUp(const PhotonPlayerModel& model) {
    playerModel = model;
    playerModel.Score = std::max(0, playerModel.Score);
    m_hasPlayer = true;
    // The running score starts at 0 in both model and text, whatever score the model brought.
    UpdateScore(0);
    if (txtName != nullptr)
        txtName->SetText(SanitizePeerName(playerModel.Name));
    if (const ProfileManager* profile = ProfileManager::Instance()) {
        if (imgAvatar != nullptr)
            imgAvatar->sprite = profile->GetUserAvatar(playerModel.AvatarID);
        if (imgFrame != nullptr)
            imgFrame->sprite = profile->GetUserFrame(playerModel.FrameID);
    }
    nextTimeToShowEmoji = engine::Time::time() + PvPConstant::MIN_TIME_SHOW_EMOJI_INGAME;
    SetShown(transEmoji, false);
    SetShown(animKO, false);
    if (grayscale != nullptr)
        grayscale->SetGrayEffect(0.0f);
}

void UIPlayerScore::UpdateScore(int newScore) {
    playerModel.Score = std::max(0, newScore);
    if (txtScore != nullptr)
        txtScore->SetText(std::to_string(playerModel.Score));
}

void UIPlayerScore::DisplayScore(int newScore, bool winner) {
    UpdateScore(newScore);
    if (BattleManager* manager = BattleManager::Instance)
        manager->SaveBattleStats();
    const float now = engine::Time::time();
    // The score is already updated and the stats saved at this point; only the reaction is held
    // back. isWinner stays untouched too, so a lead change during the wait is noticed by the first
    // call after it, if it still holds.
    if (now < nextTimeToShowEmoji || playerModel.IsFinished)
        return;
    const float repeat = winner ? PvPConstant::MIN_TIME_REPEAT_EMOJI_WIN : PvPConstant::MIN_TIME_REPEAT_EMOJI_LOSE;
    if (winner != isWinner) {
        nextTimeToRepeatRanking = now + repeat;
        ShowEmoji(winner ? IngameEmojiType::IncreaseRanking : IngameEmojiType::DecreaseRanking, false);
    } else if (now > nextTimeToRepeatRanking) {
        nextTimeToRepeatRanking = now + repeat;
        ShowEmoji(winner ? IngameEmojiType::KeepWinner : IngameEmojiType::KeepLoser, false);
    }
    isWinner = winner;
    nextTimeToShowEmoji = now + PvPConstant::MIN_TIME_SHOW_EMOJI_INGAME;
}

void UIPlayerScore::ShowEmoji(IngameEmojiType emojiType, bool isEndGame) {
    // The timer of an earlier emoji must go first, or it would hide the new one too soon.
    if (m_hide)
        StopRoutine(m_hide);
    m_hide = {};
    const auto type = static_cast<std::size_t>(emojiType);
    if (type >= ingameEmojiIndexs.size())
        return;
    const int number = ingameEmojiIndexs[type];
    if (number < 1 || number > PvPConstant::TOTAL_EMOJI)
        return;
    // Emoji numbers start at 1, and the two sets have separate views: by default reaction 1 maps
    // to number 9 in animDA, reaction 2 to number 12 in animTnu.
    const bool firstSet = number <= PvPConstant::EMOJI_DA;
    EmojiView* shown = firstSet ? animDA : animTnu;
    EmojiView* other = firstSet ? animTnu : animDA;
    if (other != nullptr)
        SetShown(other->gameObject(), false);
    if (shown != nullptr) {
        SetShown(shown->gameObject(), true);
        shown->Play(number);
    }
    m_lastEmoji = emojiType;
    ++m_emojiCount;
    if (transEmoji == nullptr)
        return;
    transEmoji->SetActive(true);
    PopIn(*this, transEmoji->transform());
    // An end-of-game emoji gets no timer and so remains visible.
    if (!isEndGame)
        m_hide = StartRoutine(HideLater(transEmoji, 1.5f));
}

void UIPlayerScore::ShowEndResult(IngameEmojiType emojiType) {
    if (emojiType == IngameEmojiType::Die) {
        SetShown(animKO, true);
        if (grayscale != nullptr)
            grayscale->TweenGrayEffect();
    }
    ShowEmoji(emojiType, true);
}

}  // namespace PhotonPvP
