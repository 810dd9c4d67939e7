#pragma once

#include "framework/services/IAds.h"
#include "framework/services/IAnalytics.h"
#include "framework/services/IAttribution.h"
#include "framework/services/IBattle.h"
#include "framework/services/IDevice.h"
#include "framework/services/IGameServer.h"
#include "framework/services/IPurchases.h"
#include "framework/services/IRooms.h"

/// The outside services the game calls, each behind one small interface.
///
/// Every interface's methods have do-nothing bodies, so the base class itself is the default
/// that is in place until the app installs the real implementation at start-up. Callers write
/// `services::Ads().ShowBanner()` and never test for presence. Installation does not transfer
/// ownership: whoever installs a service keeps it alive while installed (the app for the run,
/// a test fixture for the test, usually through `ScopedService`).
namespace services {

template <class I>
struct ServiceSlot {
    static inline I s_default{};
    static inline I* s_current = &s_default;
};

/// The installed implementation of `I`, or its do-nothing default.
template <class I>
I& Get() {
    return *ServiceSlot<I>::s_current;
}

/// Installs `impl` as the service `I`; null puts the default back.
template <class I>
void Install(I* impl) {
    ServiceSlot<I>::s_current = impl != nullptr ? impl : &ServiceSlot<I>::s_default;
}

/// Whether `I` is served by an installed implementation rather than the default.
template <class I>
bool IsInstalled() {
    return ServiceSlot<I>::s_current != &ServiceSlot<I>::s_default;
}

/// Installs a service for its own lifetime and puts back what was there before.
template <class I>
class ScopedService {
public:
    explicit ScopedService(I& impl) : m_previous(&Get<I>()) { Install<I>(&impl); }
    ~ScopedService() { Install<I>(m_previous); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    I* m_previous;
};

/// Puts every service's default back (the test harness calls it between tests).
void RestoreDefaults();

inline IAds& Ads() {
    return Get<IAds>();
}
inline IAnalytics& Analytics() {
    return Get<IAnalytics>();
}
inline IAttribution& Attribution() {
    return Get<IAttribution>();
}
inline IGameServer& GameServer() {
    return Get<IGameServer>();
}
inline IBattle& Battle() {
    return Get<IBattle>();
}
inline IDevice& Device() {
    return Get<IDevice>();
}
inline IPurchases& Purchases() {
    return Get<IPurchases>();
}
/// The game's rooms client.
inline engine::sdk::rooms::RoomsClient& Rooms() {
    return Get<IRooms>().Client();
}

}  // namespace services
