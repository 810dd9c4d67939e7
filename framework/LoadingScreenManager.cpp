/*
 * Shows one of two loading screens and closes them again, with m_isLoading raised by Show and
 * lowered by either close method. Close handles both screens, CloseLoadingScreen just the one
 * named. Both skip a screen whose object is inactive, so its own Close does not run.
 */
#include "framework/LoadingScreenManager.h"

#include "framework/UILoadingScreenBreakAds.h"
#include "framework/UILoadingScreenDefault.h"
#include "framework/templates/LoadingScreens.h"
#include "platform/runtime/GameObject.h"

void LoadingScreenManager::InitSingleton() {
    // One missing screen is enough to trigger the build; when both are already set, they are kept.
    if (m_loadingScreen == nullptr || m_breakAdsScreen == nullptr)
        BuildLoadingScreens(*this);
}

void LoadingScreenManager::Show(LoadingScreenType type, std::function<void()> onClose,
                                float timeCountdownShow, bool isDisplayCountdown) {
    m_isLoading = true;
    switch (type) {
        case LoadingScreenType::BreakAds:
            if (m_breakAdsScreen == nullptr)
                return;
            // Activated first, so that Show runs on an active object.
            m_breakAdsScreen->gameObject()->SetActive(true);
            m_breakAdsScreen->Show(std::move(onClose), timeCountdownShow, isDisplayCountdown);
            break;
        case LoadingScreenType::Default:
            if (m_loadingScreen == nullptr)
                return;
            m_loadingScreen->gameObject()->SetActive(true);
            // The caller's countdown arguments are ignored here: a request for 5 s with display on
            // still passes 0 and false.
            m_loadingScreen->Show(std::move(onClose), 0.0f, false);
            break;
        case LoadingScreenType::Custom:
            break;
    }
}

void LoadingScreenManager::Close() {
    m_isLoading = false;
    if (m_loadingScreen != nullptr && m_loadingScreen->gameObject()->activeSelf())
        m_loadingScreen->Close();
    if (m_breakAdsScreen != nullptr && m_breakAdsScreen->gameObject()->activeSelf())
        m_breakAdsScreen->Close();
}

void LoadingScreenManager::CloseLoadingScreen(LoadingScreenType type) {
    m_isLoading = false;
    // Stays null for Custom, so that type only lowers the flag.
    UILoadingScreenBase* screen = nullptr;
    if (type == LoadingScreenType::Default)
        screen = m_loadingScreen;
    if (type == LoadingScreenType::BreakAds)
        screen = m_breakAdsScreen;
    if (screen != nullptr && screen->gameObject()->activeSelf())
        screen->Close();
}
