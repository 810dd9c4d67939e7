#include "home/UIMenuHomeController.h"

#include "framework/GameDataFilePath.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "framework/services/Services.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "profile/ProfileManager.h"

namespace {
constexpr const char* TAG = "[Home]";
}  // namespace

void UIMenuHomeController::Awake() {
    IsTabSearchEnable = true;
    IsSongCustomCover = true;
}

void UIMenuHomeController::Start() {
    services::Ads().ShowBanner();
    if (SoundManager* sound = SoundManager::Instance())
        sound->ListenLastSong(false);
    SetupScene();
    TrackingScene();
    CheckShowRateUs();
    ++m_CountOpenHomeScene;
}

void UIMenuHomeController::SetupScene() {
    if (m_boardNavigation != nullptr)
        m_boardNavigation->SetActive(false);
    FirstTabShow = HomeTab::Home;
}

void UIMenuHomeController::TrackingScene() {
    services::Analytics().LogEvent(EVENT_SCENE_OPEN);
}

bool UIMenuHomeController::CheckShowRateUs() {
    // The counter is raised after this check, so the first home scene of a run never prompts.
    if (m_CountOpenHomeScene <= 0)
        return false;
    ProfileManager* profile = ProfileManager::Instance();
    if (profile == nullptr || !profile->PC_CanShowPopupRate())
        return false;
    UIPopUpManager* popups = UIPopUpManager::Instance();
    if (popups == nullptr) {
        engine::Log::Warning(TAG, "no popup manager in the scene; the rate-us popup is not shown");
        return false;
    }
    engine::GameObject* popup = popups->CreatePopUp(GameDataFilePath::UI_POPUP_RATE_US, PopUpAppearType::None,
                                                    0.4f, engine::Vector3{0, 0, 0}, true, true, false);
    if (popup == nullptr) {
        // Not counted as a showing: the player may still be asked on a later visit.
        engine::Log::Warning(TAG, "the rate-us popup could not be opened; the prompt is not counted");
        return false;
    }
    profile->UpdateRateUsCheck();
    return true;
}

// The tab controller and the navigation bar are not part of this build (the tab navigation is
// switched off and nothing builds them), so these members stay null: there is no current tab to
// compare with, no tab group to show and no battle panel to tell. Each call only notes that.

void UIMenuHomeController::OnSelectTab(HomeTab tab) {
    if (m_tabController == nullptr || m_navigationBar == nullptr) {
        engine::Log::Info(TAG, engine::Concat("tab ", static_cast<int>(tab),
                                              " ignored: the tab navigation is switched off"));
    }
}

void UIMenuHomeController::ActiveButtonHome() {
    if (m_tabController == nullptr)
        engine::Log::Info(TAG, "no tab controller; the Home-tab buttons keep their state");
}

void UIMenuHomeController::ShowMatchingFailed() {
    if (m_tabController == nullptr)
        engine::Log::Info(TAG, "no tab controller; no battle panel to tell that matching failed");
}
