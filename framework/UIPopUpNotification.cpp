/*
 * Fills the notice and adds its stored action to the normal popup close.
 */
#include "framework/UIPopUpNotification.h"

#include "platform/ui/Graphic.h"

void UIPopUpNotification::SetUp(const std::string& title, const std::string& description,
                                std::function<void()> action) {
    if (m_txtTitle != nullptr)
        m_txtTitle->SetText(title);
    if (m_txtDescription != nullptr)
        m_txtDescription->SetText(description);
    OnButtonConfirmed = std::move(action);
}

void UIPopUpNotification::ClosePopUp(bool hasSound, bool) {
    // Hides the popup before the action runs. The action is not cleared, so each close runs it
    // until SetUp replaces it.
    UIPopUp::ClosePopUp(hasSound, false);
    if (OnButtonConfirmed)
        OnButtonConfirmed();
}
