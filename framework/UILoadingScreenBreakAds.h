#pragma once

#include "framework/UILoadingScreenBase.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

/// The ad-break screen: "Ad Break..." or a countdown before an interstitial; closes when the
/// interstitial closes or its countdown (plus 5 s) runs out, on game time.
class UILoadingScreenBreakAds : public UILoadingScreenBase {
public:
    static constexpr float TIME_AUTO_CLOSE = 5.0f;
    static constexpr const char* DES_AD_BREAK = "Ad Break...";
    static constexpr const char* DES_FORMAT = "Ads will start in {0}s";

    engine::Text* m_txtAdsBreak = nullptr;
    engine::GameObject* m_groupCountdownClose = nullptr;
    engine::Image* m_imgLoadingPercent = nullptr;
    engine::Text* m_txtCountdownClose = nullptr;

    void Show(std::function<void()> onClose, float timeCountdownShow, bool isDisplayTimeClose) override;
    /// The interstitial closed: the screen closes (while shown).
    void OnInterstitialClosed();

protected:
    void Update() override;

private:
    void SetUpText();
    void UpdateCountdown();

    float m_timeCountdown = 0.0f;
    bool m_hasImageLoading = false;
    bool m_hasTextCountdown = false;
    bool m_hasCountdownShow = false;
};
