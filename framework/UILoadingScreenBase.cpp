/*
 * Keeps a close callback that runs at most once per Show, then deactivates the object.
 */
#include "framework/UILoadingScreenBase.h"

#include "platform/runtime/GameObject.h"

void UILoadingScreenBase::Show(std::function<void()> onClose, float timeCountdownShow,
                               bool isDisplayTimeClose) {
    m_onClose = std::move(onClose);
    m_timeCountdownShow = timeCountdownShow;
    m_isDisplayTimeClose = isDisplayTimeClose;
}

void UILoadingScreenBase::Close() {
    // Emptied before the call, so a callback that re-enters Close does not run again.
    auto callback = std::move(m_onClose);
    m_onClose = nullptr;
    if (callback)
        callback();
    HideUI();
}

void UILoadingScreenBase::HideUI() {
    gameObject()->SetActive(false);
}
