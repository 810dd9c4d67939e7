#pragma once

// Shared state of the stand-in SDKs (internal to this folder).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/runtime/Lifetime.h"
#include "platform/sdk/ads/AdsStandIn.h"
#include "platform/sdk/ads/MediationTypes.h"

namespace engine {
class GameObject;
}

namespace engine::sdk::ads::detail {

enum class FullScreenKind { Interstitial, Rewarded, AppOpen };

/// What happens when the full-screen ad on screen is clicked or closed.
struct FullScreenShow {
    FullScreenKind kind = FullScreenKind::Interstitial;
    std::string unit;
    std::string placement;
    std::function<void()> onClicked;
    /// Called once, when the ad closes (the close button, CloseFullScreen or auto close).
    std::function<void()> onClosed;
};

/// A banner or medium rectangle drawn in the view.
struct ViewBox {
    std::string unit;
    /// Named position, or a point in view pixels.
    mediation::AdViewConfiguration placement;
    float widthPx = 0.0f;  // 0: the full view width
    float heightPx = 0.0f;
    bool visible = false;
    std::string label;
    std::function<void()> onClicked;
};

/// Real seconds since start as the stand-ins count them.
double Now();
/// Delivers `action` through the main-thread queue, unless a Reset comes first.
void Deliver(std::function<void()> action);
/// Runs `action` after `seconds` of real time, then delivers it through the queue.
void After(double seconds, std::function<void()> action);

/// Puts a full-screen ad on screen: the overlay, the pause notice and game time stopped.
/// False when one is already showing.
bool BeginFullScreen(FullScreenShow show);

uint64_t AddView(ViewBox view);
ViewBox* FindView(uint64_t id);
void RemoveView(uint64_t id);
/// Redraws a view after its fields changed.
void RefreshView(uint64_t id);

void CountLoadRequest(const std::string& unit);
/// Screen dpi as the settings give it.
float Dpi();

/// Starts of the mediation SDK so far.
int& SdkStartCounter();

/// Called by Reset so each SDK drops its own state.
void ResetMediation();
void ResetMobileAds();

}  // namespace engine::sdk::ads::detail
