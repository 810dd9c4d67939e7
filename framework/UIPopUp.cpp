/*
 * Links a popup to the scene's UIPopUpManager, which does the actual hiding; without a manager,
 * ClosePopUp still reports the close.
 */
#include "framework/UIPopUp.h"

#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "platform/ui/Button.h"

void UIPopUp::Start() {
    if (m_btnClosePopUp == nullptr)
        return;
    // The listener captures a raw this, so the token stops a click from reaching a destroyed
    // popup.
    engine::LifetimeToken token = Token();
    m_btnClosePopUp->onClick.AddListener([this, token] {
        if (token.IsAlive())
            OnButtonClosePopUp();
    });
}

void UIPopUp::OnEnable() {
    UpdateView();
    TrackingShowPopup();
}

void UIPopUp::ClosePopUp(bool hasSound, bool) {
    if (hasSound) {
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlayButtonSound();
    }
    if (UIPopUpManager* manager = UIPopUpManager::Instance())
        manager->DisablePopUp(gameObject());
    TrackingClosePopup();
}
