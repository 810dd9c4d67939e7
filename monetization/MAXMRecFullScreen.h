#pragma once

#include <functional>

#include "platform/runtime/Component.h"

namespace engine {
class Canvas;
class GameObject;
class Text;
}  // namespace engine

/// The full-screen overlay under the medium rectangle: while it is open the medium rectangle
/// shows over a dark panel, a countdown runs for `TIME_COUNTDOWN` seconds of game time, and
/// then the close button replaces the countdown. Closing hides the medium rectangle, asks for
/// a fresh one, runs the caller's callback and deactivates the overlay.
class MAXMRecFullScreen : public engine::Component {
public:
    static constexpr float TIME_COUNTDOWN = 3.0f;
    /// Resource path of the overlay's template.
    static constexpr const char* PATH_MREC_FULLSCREEN = "Ads/Ads_MRec_FullScreen";

    engine::GameObject* m_btnClose = nullptr;
    engine::Text* m_txtCountdown = nullptr;
    engine::GameObject* m_objCountdown = nullptr;
    engine::Canvas* m_canvasScaler = nullptr;
    bool m_isManualScale = false;
    float m_scaleTablet = 1.0f;
    float m_scaleMobile = 0.0f;

    /// Opens the overlay: the countdown from 3, the close button hidden, the medium rectangle
    /// shown. `onClose` runs once, when the close button is pressed.
    void SetupAds(std::function<void()> onClose);
    /// The close button.
    void OnButtonClose();

    bool IsCountingDown() const { return m_isCountDownAdsTime; }
    float TimeLeft() const { return m_timeCount; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::function<void()> m_onCloseAds;
    float m_timeCount = 0.0f;
    bool m_isCountDownAdsTime = false;
    /// Between SetupAds and the close: the medium rectangle was asked to show.
    bool m_isOpen = false;
};

/// Registers the overlay's template at `MAXMRecFullScreen::PATH_MREC_FULLSCREEN`.
void RegisterMonetizationTemplates();
