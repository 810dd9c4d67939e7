#pragma once

#include <string>
#include <string_view>

#include "framework/EventDispatcher.h"
#include "platform/runtime/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

/// The header of the home and result scenes: level, star progress towards the next level,
/// coins, avatar and frame, and buttons for the profile, VIP and premium popups and, in debug
/// mode only, the debug settings tool. Refreshed each time it is shown and, while shown, when
/// the coins, the star total, the avatar, the frame or the new-item lists change.
class UIUserInformation : public engine::Component {
public:
    static constexpr std::string_view PLACEMENT_RESULT = "result_user_ui";
    static constexpr std::string_view PLACEMENT_HOME = "home_user_ui";

    // Scene-set.
    engine::Image* m_imgAvatar = nullptr;
    engine::Image* m_imgFrame = nullptr;
    engine::Text* m_txtCoin = nullptr;
    engine::Text* m_txtUserLevel = nullptr;
    engine::Text* m_txtLevelProgress = nullptr;
    engine::Image* m_imgLevelProgress = nullptr;
    engine::GameObject* m_btnGMTool = nullptr;
    /// Template path of the debug settings popup.
    std::string m_prefabGMTool;
    /// Badge shown while the profile lists newly unlocked avatars or frames.
    engine::GameObject* m_avatarNoti = nullptr;

    /// Star and coin texts, avatar, frame and badge; the debug button only in debug mode.
    void SetupUI();
    /// "Lv." + level, "{stars}/{next level's threshold}" and the level bar's fill.
    void OnStarUpdate();
    void OnCoinUpdate();
    void OnAvatarUpdate();
    void OnFrameUpdate();
    void OnUnlockNewAvatarNFrame();

    // Bound to the header's buttons.
    void OnButtonAvatar();
    /// The VIP popup request with the placement of the current scene.
    void OnButtonVIP();
    void OnButtonPremium();
    void OnButtonGMTool();

    /// "result_user_ui" on the result scene, else "home_user_ui".
    static std::string_view VIPPlacement();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// Opens a popup by path with the header's arguments; a failed open is logged.
    static void OpenPopUp(std::string_view path, bool hasBlackBG);

    ListenerToken m_coinListener;
    ListenerToken m_starListener;
    ListenerToken m_avatarListener;
    ListenerToken m_frameListener;
    ListenerToken m_unlockListener;
};
