#pragma once

#include "platform/runtime/Component.h"

namespace engine {
class Button;
}

/// Base of the popups: binds an optional close button, refreshes its view and reports itself
/// shown whenever it is enabled, and closes through the scene's popup manager.
class UIPopUp : public engine::Component {
public:
    /// Set by the template: the button that closes the popup, or null.
    engine::Button* m_btnClosePopUp = nullptr;

    virtual void UpdateView() {}
    /// Plays the button sound when asked, hides the popup through the manager, reports it closed.
    virtual void ClosePopUp(bool hasSound, bool closeByButtonBack);
    virtual void TrackingShowPopup() {}
    virtual void TrackingClosePopup() {}
    void OnButtonClosePopUp() { ClosePopUp(true, false); }

protected:
    void Start() override;
    void OnEnable() override;
};
