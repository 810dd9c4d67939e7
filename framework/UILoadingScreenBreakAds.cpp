/*
 * Runs the ad-break screen on one clock, m_timeCountdown, which Show sets to the announced
 * countdown plus the closing time. Update lowers it by game time, refreshes the texts and closes
 * the screen at zero; OnInterstitialClosed can close it sooner. Show must store its arguments
 * through the base first, because SetUpText and UpdateCountdown read them from the base's fields.
 */
#include "framework/UILoadingScreenBreakAds.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/StringFormat.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Graphic.h"

namespace {
// Rounds to the nearest second, halves away from zero: 2.5 reads 3 and 0.4 reads 0.
int Whole(float seconds) {
    return static_cast<int>(std::lround(seconds));
}
}  // namespace

void UILoadingScreenBreakAds::Show(std::function<void()> onClose, float timeCountdownShow,
                                   bool isDisplayTimeClose) {
    UILoadingScreenBase::Show(std::move(onClose), timeCountdownShow, isDisplayTimeClose);
    // Cleared on each showing because SetUpText only ever sets it to true.
    m_hasCountdownShow = false;
    // A countdown of 3 s gives 8 s in total.
    m_timeCountdown = timeCountdownShow + TIME_AUTO_CLOSE;
    SetUpText();
    UpdateCountdown();
}

void UILoadingScreenBreakAds::OnInterstitialClosed() {
    if (gameObject()->activeInHierarchy())
        Close();
}

void UILoadingScreenBreakAds::SetUpText() {
    m_hasImageLoading = m_imgLoadingPercent != nullptr;
    m_hasTextCountdown = m_txtCountdownClose != nullptr;
    // A positive countdown wins over m_isDisplayTimeClose, so the close group stays hidden when
    // both are given.
    if (m_timeCountdownShow > 0.0f) {
        m_hasCountdownShow = true;
        if (m_txtAdsBreak != nullptr)
            m_txtAdsBreak->SetText(engine::FormatIndexed(DES_FORMAT, Whole(m_timeCountdownShow)));
        if (m_groupCountdownClose != nullptr)
            m_groupCountdownClose->SetActive(false);
    } else if (m_isDisplayTimeClose) {
        if (m_groupCountdownClose != nullptr)
            m_groupCountdownClose->SetActive(true);
    } else {
        if (m_txtAdsBreak != nullptr)
            m_txtAdsBreak->SetText(DES_AD_BREAK);
        if (m_groupCountdownClose != nullptr)
            m_groupCountdownClose->SetActive(false);
    }
}

void UILoadingScreenBreakAds::UpdateCountdown() {
    if (!m_isDisplayTimeClose)
        return;
    if (m_hasImageLoading)
        m_imgLoadingPercent->fillAmount = std::max(0.0f, m_timeCountdown / TIME_AUTO_CLOSE);
    if (m_hasTextCountdown)
        m_txtCountdownClose->SetText(std::to_string(std::max(0, Whole(m_timeCountdown))));
}

void UILoadingScreenBreakAds::Update() {
    float dt = engine::Time::deltaTime();
    m_timeCountdown -= dt;
    UpdateCountdown();
    if (m_hasCountdownShow) {
        // Held at zero, so the text stays at 0 during the extra five seconds.
        m_timeCountdownShow = std::max(0.0f, m_timeCountdownShow - dt);
        if (m_txtAdsBreak != nullptr)
            m_txtAdsBreak->SetText(engine::FormatIndexed(DES_FORMAT, Whole(m_timeCountdownShow)));
    }
    if (m_timeCountdown <= 0.0f)
        Close();
}
