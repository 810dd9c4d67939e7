/*
 * Animates the loading text and circle on unscaled time, and closes once the wait that Show resets
 * reaches MAX_TIME_LOADING.
 */
#include "framework/UILoadingScreenDefault.h"

#include <string>

#include "platform/runtime/Time.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Graphic.h"

void UILoadingScreenDefault::Show(std::function<void()> onClose, float, bool) {
    UILoadingScreenBase::Show(std::move(onClose), 0.0f, false);
    m_totalTimeWait = 0.0f;
}

void UILoadingScreenDefault::Update() {
    float dt = engine::Time::unscaledDeltaTime();
    m_timeCount += dt;
    if (m_timeCount >= TIME_ANIMATION_STEP) {
        m_timeCount = 0.0f;
        // Cycles through 0, 1, 2 and 3 dots, then back to none, one step per 0.3 s or more.
        m_dotLoadingText = (m_dotLoadingText + 1) % 4;
        if (m_txtLoading != nullptr)
            m_txtLoading->SetText(std::string(TEXT_LOADING) + std::string(m_dotLoadingText, '.'));
    }
    if (m_loadingCircle != nullptr)
        m_loadingCircle->localRotationZ -= 100.0f * dt;
    m_totalTimeWait += dt;
    if (m_totalTimeWait >= MAX_TIME_LOADING)
        Close();
}
