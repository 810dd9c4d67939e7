#pragma once

#include <functional>

#include "platform/runtime/Component.h"

/// Base of the loading screens: stores the close callback and flags, runs the callback once
/// on close and hides the screen.
class UILoadingScreenBase : public engine::Component {
public:
    virtual void Show(std::function<void()> onClose, float timeCountdownShow, bool isDisplayTimeClose);
    /// Runs the close callback (once), then hides the screen.
    virtual void Close();
    virtual void HideUI();

protected:
    std::function<void()> m_onClose;
    float m_timeCountdownShow = 0.0f;
    bool m_isDisplayTimeClose = false;
};
