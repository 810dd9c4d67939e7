/*
 * Backs the ad event hub with a debug-only thread check and a read of the showing flag that needs
 * no instance.
 */
#include "monetization/CVAdsEvent.h"

#include <cstdlib>

#include "platform/runtime/Log.h"
#include "platform/runtime/MainThreadQueue.h"

namespace cvads_detail {
void AssertMainThread([[maybe_unused]] const char* event) {
#ifndef NDEBUG
    if (engine::MainThreadQueue::HasMainThread() && !engine::MainThreadQueue::IsMainThread()) {
        // Logged first, because std::abort ends the process at once.
        engine::Log::Error(std::string("[Ads] hub event raised off the main thread: ") + event);
        std::abort();
    }
#endif
}
}  // namespace cvads_detail

bool CVAdsEvent::IsShowingAdsNow() {
    return HasInstance() && Instance()->IsShowingAds();
}
