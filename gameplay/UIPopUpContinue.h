#pragma once

#include <functional>

#include "framework/EventDispatcher.h"
#include "framework/UIPopUp.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Routine.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
}  // namespace engine
class GlimmersetGamePlay;

/// The offer to revive a run that ended by a miss or a wrong tap: a 3.8 s countdown runs down
/// (standing still while a rewarded ad is in progress); a watched ad, or the VIP button for a
/// subscriber, puts the run into the Continue stage (the next tap resumes it); any other close
/// ends the run through the scene manager. A failed ad shows a short notice and lets the
/// countdown go on from where it stopped.
class UIPopUpContinue : public UIPopUp {
public:
    /// Rewarded placement of the revive.
    static constexpr const char* PLACEMENT = "piano_continue";
    /// VIP popup placement of the VIP button.
    static constexpr const char* VIP_PLACEMENT = "continue";
    static constexpr float NOTICE_FADE_IN = 0.4f;
    static constexpr float NOTICE_HOLD = 2.0f;
    static constexpr float NOTICE_FADE_OUT = 1.0f;
    /// What a tap outside the panel takes off the countdown.
    static constexpr float OUTSIDE_TAP_SECONDS = 1.0f;

    // Scene-set.
    engine::CanvasGroup* m_canvasNotifiAds = nullptr;
    engine::GameObject* m_objCircleStyle = nullptr;
    engine::GameObject* m_noteStyle = nullptr;
    engine::GameObject* m_btnNoteAd = nullptr;
    engine::Image* m_fillNote = nullptr;
    engine::Image* m_fillVIP = nullptr;
    /// The VIP button. Shown only to a subscriber: for anyone else it asks for the VIP popup,
    /// which the store-less build never opens, and the countdown would stand still for good.
    engine::GameObject* m_objVIP = nullptr;
    engine::GameObject* m_objVIPContinue = nullptr;

    float m_timeClose = 3.8f;

    void Setup(GlimmersetGamePlay* gameController);
    void SetupStyle();
    void UpdateView() override {}

    void OnButtonReviveAds();
    void OnButtonVIP();
    void OnButtonClose();
    void OnButtonOutside();
    void OnVipStatusChanged(const EventParam& sender);
    /// The run goes on: stage Continue, one more continue, the popup closes (with sound).
    void ContinueGame();
    /// Only the first call acts: closes the popup and, unless the run was continued, ends it.
    void ClosePopUp(bool hasSound, bool closeByButtonBack) override;

    float CountdownTime() const { return m_countdownTime; }
    bool IsViewingAds() const { return m_isViewingAds; }
    bool IsClosed() const { return m_isClosePopup; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnViewAdSuccess();
    void OnViewAdFailed();
    engine::Routine ShowNotice();

    float m_countdownTime = 0.0f;
    bool m_isAutoClose = true;
    bool m_isViewingAds = false;
    bool m_isClosePopup = false;
    bool m_isDisplayVIP = false;
    bool m_isNoteCircle = false;
    GlimmersetGamePlay* m_gameController = nullptr;
    engine::LifetimeToken m_gameControllerAlive;
    ListenerToken m_vipListener;
};

/// Where a world point of the play field lies in a popup of the popup layer: its position from
/// the popup canvas' centre, in the popup's own units (its scale taken out). Zero without a
/// camera or a popup canvas.
engine::Vector2 WorldToPopupSpace(engine::Vector3 world, const engine::GameObject* popup);

/// Registers the play scene's popup templates: the continue popup and the tutorial popup.
void RegisterPlayPopupTemplates();
