#pragma once

#include <functional>
#include <string>

#include "framework/UIPopUp.h"
#include "framework/UIPopUpManager.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace PhotonPvP {

/// The battle notice: title, message, a green or purple confirm button, and a close button
/// that works only when there is no refuse action.
class UI_PopUp_PvPNotification : public UIPopUp, public IPvPNotification {
public:
    engine::Text* txtTitle = nullptr;
    engine::Text* txtMsg = nullptr;
    engine::Text* txtButton = nullptr;
    engine::Button* btnConfirm = nullptr;
    engine::Button* btnPanelClose = nullptr;
    std::string sprGreen = "Sprites/UI/button_green";
    std::string sprPurple = "Sprites/UI/button_purple";
    engine::GameObject* iconReduel = nullptr;
    std::function<void()> actionRefuse;
    std::function<void()> actionConfirm;

    void SetUp(const std::string& title, const std::string& msg, const std::string& buttonName, bool isButtonPurple,
               bool isReduel, std::function<void()> refuse, std::function<void()> confirm) override;
    void OnButtonConfirm();
    void OnButtonClose();
};

}  // namespace PhotonPvP
