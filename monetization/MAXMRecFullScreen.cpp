/*
 * Runs a full-screen panel with a countdown and a close button, and has the ads service show and
 * hide the medium rectangle along with it. SetupAds opens the overlay, Update counts down until
 * the close button appears, and OnButtonClose ends the showing. m_isOpen ties these together: it
 * is set while the medium rectangle is asked to be on screen, and OnDestroy reads it to decide
 * whether something is left to hide. RegisterMonetizationTemplates builds the object tree and
 * hands the component its parts, so it has to run before the template can be used.
 */
#include "monetization/MAXMRecFullScreen.h"

#include <cmath>
#include <string>
#include <utility>

#include "framework/services/Services.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Templates.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIFactory.h"

namespace {
constexpr const char* LOG_TAG = "[Ads] MRecFullScreen";
/// Below the ad SDK's own views, so the medium rectangle draws over the overlay's panel.
constexpr int kOverlaySortingOrder = 30500;
}  // namespace

void MAXMRecFullScreen::Awake() {
    if (m_isManualScale || m_canvasScaler == nullptr)
        return;
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    // A portrait screen of 1536 by 2048 gives 1.33 and counts as a tablet; 1080 by 1920 gives 1.78
    // and does not. A zero width takes the mobile value without dividing.
    const bool tabletShape = width > 0.0f && height / width < 1.6f;
    m_canvasScaler->matchWidthOrHeight = tabletShape ? m_scaleTablet : m_scaleMobile;
}

void MAXMRecFullScreen::SetupAds(std::function<void()> onClose) {
    m_onCloseAds = std::move(onClose);
    m_timeCount = TIME_COUNTDOWN;
    m_isCountDownAdsTime = true;
    if (m_txtCountdown)
        m_txtCountdown->SetText(std::to_string(static_cast<int>(TIME_COUNTDOWN)));
    if (m_objCountdown)
        m_objCountdown->SetActive(true);
    if (m_btnClose)
        m_btnClose->SetActive(false);
    // An overlay kept from an earlier showing was only deactivated.
    if (!gameObject()->activeSelf())
        gameObject()->SetActive(true);
    m_isOpen = true;
    services::Ads().ShowMRec();
}

void MAXMRecFullScreen::Update() {
    if (!m_isCountDownAdsTime)
        return;
    m_timeCount -= engine::Time::deltaTime();
    // Rounding up makes 2.4 s left read 3 and 0.2 s read 1, so the label never shows 0; zero or
    // less ends the countdown below.
    const int shown = static_cast<int>(std::ceil(m_timeCount));
    if (shown > 0) {
        if (m_txtCountdown)
            m_txtCountdown->SetText(std::to_string(shown));
        return;
    }
    m_isCountDownAdsTime = false;
    if (m_objCountdown)
        m_objCountdown->SetActive(false);
    if (m_btnClose)
        m_btnClose->SetActive(true);
}

void MAXMRecFullScreen::OnButtonClose() {
    m_isOpen = false;
    // Stops a countdown that is still running, so that Update does not go on counting after a
    // close.
    m_isCountDownAdsTime = false;
    services::Ads().HideMRec();
    services::Ads().ManualRefreshMRec();
    // The callback may open the overlay again; it is taken first so that a new one stays.
    auto onClose = std::exchange(m_onCloseAds, nullptr);
    if (onClose)
        onClose();
    // A callback that called SetupAds has set m_isOpen again, and the overlay then stays active
    // for the new showing.
    if (!m_isOpen)
        gameObject()->SetActive(false);
}

void MAXMRecFullScreen::OnDestroy() {
    // Destroyed while open (a scene change, say): the medium rectangle would otherwise stay
    // on screen with nothing to close it.
    if (!m_isOpen)
        return;
    m_isOpen = false;
    engine::Log::Info(LOG_TAG, "overlay destroyed while open; hiding the medium rectangle");
    services::Ads().HideMRec();
}

void RegisterMonetizationTemplates() {
    namespace ui = engine::ui;
    engine::Templates::Register(MAXMRecFullScreen::PATH_MREC_FULLSCREEN, [](engine::Transform* parent) {
        engine::GameObject* root = ui::MakeCanvas("Ads_MRec_FullScreen", kOverlaySortingOrder);
        if (parent != nullptr)
            root->transform().SetParent(parent, false);
        // Wired while inactive, so that the scale rule at creation sees the canvas.
        root->SetActive(false);
        engine::GameObject* panel = ui::Fill(&root->transform(), "Panel");
        ui::AddImage(panel, "", engine::Color{0.0f, 0.0f, 0.0f, 0.85f});
        engine::GameObject* countdown = ui::Rect(&panel->transform(), "Countdown", {420, 840}, {140, 140});
        // The countdown and the close button share a position; neither the image nor the text of
        // the countdown takes touches.
        ui::AddImage(countdown, "Sprites/UI/button_neutral")->raycastTarget = false;
        engine::GameObject* countdownText = ui::Fill(&countdown->transform(), "Text");
        auto* screen = root->AddComponent<MAXMRecFullScreen>();
        screen->m_canvasScaler = root->GetComponent<engine::Canvas>();
        screen->m_objCountdown = countdown;
        screen->m_txtCountdown = ui::AddText(countdownText, "3", 72);
        screen->m_txtCountdown->raycastTarget = false;
        // The click handler holds a raw pointer to the component, so it checks this token first
        // and does nothing once the component is gone.
        const engine::LifetimeToken token = screen->Token();
        engine::Button* close = ui::MakeButton(&panel->transform(), "ButtonClose", {420, 840}, {180, 140},
                                               "Sprites/UI/button_secondary", "Close", [screen, token] {
                                                   if (token.IsAlive())
                                                       screen->OnButtonClose();
                                               });
        screen->m_btnClose = close->gameObject();
        screen->m_btnClose->SetActive(false);
        root->SetActive(true);
        return root;
    });
}
