/*
 * Keeps the player header in step with the profile while the header is enabled. Enabling registers
 * five event listeners and then draws everything once; disabling removes them. Event data is
 * ignored: the handlers read the current values from ProfileManager, so they can run in any order
 * and be repeated without harm. The button handlers ask UIPopUpManager for the popups.
 */
#include "home/UIUserInformation.h"

#include <string>

#include "framework/CVGameConfig.h"
#include "framework/GameDataFilePath.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "framework/VelourinEventID.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Graphic.h"
#include "profile/ProfileManager.h"

namespace {

constexpr const char* TAG = "[UserInfo]";

// Without a sound manager the click is silent and the button's action still goes ahead.
void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonSound();
}

}  // namespace

void UIUserInformation::OnEnable() {
    engine::LifetimeToken token = Token();
    // Wraps a handler as a listener. The lifetime token is captured by value and asked first, so
    // an event that arrives after the component is gone returns before touching this.
    auto guarded = [this, token](void (UIUserInformation::*member)()) {
        return [this, token, member](const EventParam&) {
            if (token.IsAlive())
                (this->*member)();
        };
    };
    // The returned tokens must be kept, since OnDisable removes the listeners by them.
    m_coinListener = EventDispatcherExtension::RegisterListener(this, CVEventID::CoinChanged,
                                                                guarded(&UIUserInformation::OnCoinUpdate));
    m_starListener = EventDispatcherExtension::RegisterListener(this, VelourinEventID::User_StarCollected,
                                                                guarded(&UIUserInformation::OnStarUpdate));
    m_avatarListener = EventDispatcherExtension::RegisterListener(
        this, VelourinEventID::User_ChangeAvatar, guarded(&UIUserInformation::OnAvatarUpdate));
    m_frameListener = EventDispatcherExtension::RegisterListener(this, VelourinEventID::User_ChangeFrame,
                                                                 guarded(&UIUserInformation::OnFrameUpdate));
    m_unlockListener =
        EventDispatcherExtension::RegisterListener(this, VelourinEventID::User_UnlockNewAvatarNFrame,
                                                   guarded(&UIUserInformation::OnUnlockNewAvatarNFrame));
    // Events raised while the header was disabled were not heard, so all values are read again
    // here.
    SetupUI();
}

// Must undo the whole of OnEnable. A listener left out would go on refreshing a hidden header, and
// the next OnEnable would overwrite its token, leaving no way to remove it.
void UIUserInformation::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, m_coinListener);
    EventDispatcherExtension::RemoveListener(this, m_starListener);
    EventDispatcherExtension::RemoveListener(this, m_avatarListener);
    EventDispatcherExtension::RemoveListener(this, m_frameListener);
    EventDispatcherExtension::RemoveListener(this, m_unlockListener);
}

void UIUserInformation::SetupUI() {
    OnStarUpdate();
    OnCoinUpdate();
    OnAvatarUpdate();
    OnFrameUpdate();
    OnUnlockNewAvatarNFrame();
    if (m_btnGMTool != nullptr) {
        // HasInstance is asked first, so Instance is not called without a config; the button is
        // then hidden, as it is outside debug mode.
        const bool debug = CVGameConfig::HasInstance() && CVGameConfig::Instance()->IsDebugMode;
        m_btnGMTool->SetActive(debug);
    }
}

// Level, progress text and bar all follow the star event, as no separate level event is listened
// to. At level 3 with 12 stars and a threshold of 20 the texts read "Lv.3" and "12/20".
void UIUserInformation::OnStarUpdate() {
    ProfileManager* profile = ProfileManager::Instance();
    if (profile == nullptr)
        return;
    if (m_txtUserLevel != nullptr)
        m_txtUserLevel->text = "Lv." + std::to_string(profile->Level());
    if (m_txtLevelProgress != nullptr) {
        m_txtLevelProgress->text = std::to_string(profile->User_StarCollected()) + "/" +
                                   std::to_string(profile->UserLevel_GetStarThresholdForNextLevel());
    }
    if (m_imgLevelProgress != nullptr)
        m_imgLevelProgress->fillAmount = profile->UserLevel_GetCurrentLevelStarPercentage();
}

void UIUserInformation::OnCoinUpdate() {
    const ProfileManager* profile = ProfileManager::Instance();
    if (profile != nullptr && m_txtCoin != nullptr)
        m_txtCoin->text = std::to_string(profile->Coin());
}

void UIUserInformation::OnAvatarUpdate() {
    const ProfileManager* profile = ProfileManager::Instance();
    if (profile != nullptr && m_imgAvatar != nullptr)
        m_imgAvatar->sprite = profile->AvatarSprite();
}

void UIUserInformation::OnFrameUpdate() {
    const ProfileManager* profile = ProfileManager::Instance();
    if (profile != nullptr && m_imgFrame != nullptr)
        m_imgFrame->sprite = profile->FrameSprite();
}

// Worked out afresh from both lists, so one non-empty list is enough to keep the badge on. After
// the lists are emptied, the badge goes off only when this runs again.
void UIUserInformation::OnUnlockNewAvatarNFrame() {
    const ProfileManager* profile = ProfileManager::Instance();
    if (profile != nullptr && m_avatarNoti != nullptr) {
        m_avatarNoti->SetActive(!profile->UserData.NewAvatarUnlocked.empty() ||
                                !profile->UserData.NewFrameUnlocked.empty());
    }
}

// The popups opened by path share these arguments and differ only in path and black background.
// The warning covers a missing popup manager.
void UIUserInformation::OpenPopUp(std::string_view path, bool hasBlackBG) {
    UIPopUpManager* popups = UIPopUpManager::Instance();
    if (popups == nullptr) {
        engine::Log::Warning(TAG,
                             engine::Concat("no popup manager in the scene; \"", path, "\" is not opened"));
        return;
    }
    popups->CreatePopUp(path, PopUpAppearType::None, 0.4f, engine::Vector3{0, 0, 0}, true, hasBlackBG, false);
}

void UIUserInformation::OnButtonAvatar() {
    PlayButtonSound();
    OpenPopUp(GameDataFilePath::UI_POPUP_PROFILE, false);
}

// Uses the VIP popup's own call instead of OpenPopUp, so a missing popup manager is passed over
// without a warning.
void UIUserInformation::OnButtonVIP() {
    PlayButtonSound();
    if (UIPopUpManager* popups = UIPopUpManager::Instance())
        popups->CreatePopUpVIP(nullptr, std::string(VIPPlacement()));
}

void UIUserInformation::OnButtonPremium() {
    PlayButtonSound();
    OpenPopUp(GameDataFilePath::UI_POPUP_PREMIUM, false);
}

// Unlike the other buttons it plays no sound, and it asks for the black background. The path comes
// from the scene's setup, not from GameDataFilePath.
void UIUserInformation::OnButtonGMTool() {
    OpenPopUp(m_prefabGMTool, true);
}

// Looks at the active scene at each call, so one header serves both scenes; a scene other than the
// result scene counts as home.
std::string_view UIUserInformation::VIPPlacement() {
    return engine::SceneManager::GetActiveScene().buildIndex == SceneID::GameResult ? PLACEMENT_RESULT
                                                                                    : PLACEMENT_HOME;
}
