#pragma once

#include <functional>

#include "framework/LoadingScreenType.h"
#include "framework/SingletonMono.h"

class UILoadingScreenDefault;
class UILoadingScreenBreakAds;

/// Owns the two overlay screens (default loading and ad break) and shows or closes them on
/// request. Kept across scenes; the screens live under it on their own top canvas.
class LoadingScreenManager : public SingletonMono<LoadingScreenManager> {
public:
    static constexpr const char* LOG_TAG = "[LoadingScreenManager] ";

    UILoadingScreenDefault* m_loadingScreen = nullptr;
    UILoadingScreenBreakAds* m_breakAdsScreen = nullptr;

    bool IsLoading() const { return m_isLoading; }

    void Show(LoadingScreenType type, std::function<void()> onClose = {}, float timeCountdownShow = 0.0f,
              bool isDisplayCountdown = false);
    /// Closes each shown screen.
    void Close();
    void CloseLoadingScreen(LoadingScreenType type);
    void Init() {}

protected:
    void InitSingleton() override;

private:
    bool m_isLoading = false;
};
