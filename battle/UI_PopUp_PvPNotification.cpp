/*
 * Fills a notice with up to two actions and runs the one that belongs to the button pressed. SetUp
 * replaces both stored actions, and each button handler closes the popup first and then runs its
 * action, if there is one.
 */
#include "battle/UI_PopUp_PvPNotification.h"

#include <utility>

#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace PhotonPvP {

void UI_PopUp_PvPNotification::SetUp(const std::string& title, const std::string& msg, const std::string& buttonName,
                                     bool isButtonPurple, bool isReduel, std::function<void()> refuse,
                                     std::function<void()> confirm) {
    actionRefuse = std::move(refuse);
    actionConfirm = std::move(confirm);
    if (txtTitle != nullptr) {
        txtTitle->text = title;
    }
    if (txtMsg != nullptr) {
        txtMsg->text = msg;
    }
    if (txtButton != nullptr) {
        txtButton->text = buttonName.empty() ? "OK" : buttonName;
    }
    if (btnConfirm != nullptr) {
        // The face is an Image on the button's own object; without one the colour choice has no
        // effect.
        if (auto* image = btnConfirm->gameObject()->GetComponent<engine::Image>()) {
            image->sprite = isButtonPurple ? sprPurple : sprGreen;
        }
    }
    if (btnPanelClose != nullptr) {
        btnPanelClose->interactable = !actionRefuse;
    }
    if (iconReduel != nullptr) {
        iconReduel->SetActive(isReduel);
    }
}

void UI_PopUp_PvPNotification::OnButtonConfirm() {
    // Copied before closing, so the action still runs if closing changes the stored one or the
    // action itself sets the notice up again.
    std::function<void()> action = actionConfirm;
    ClosePopUp(true, false);
    if (action) {
        action();
    }
}

void UI_PopUp_PvPNotification::OnButtonClose() {
    std::function<void()> action = actionRefuse;
    ClosePopUp(true, false);
    if (action) {
        action();
    }
}

}  // namespace PhotonPvP
