/*
 * Reports the kind of network the device has from a forced value, an installed provider or a scan
 * of the interfaces, with one mutex guarding the first two.
 */
#include "platform/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <mutex>

namespace engine::net {

namespace {
std::mutex g_mutex;
std::optional<NetworkReachability> g_forced;
std::function<NetworkReachability()> g_provider;
}  // namespace

NetworkReachability Reachability::Get() {
    std::function<NetworkReachability()> provider;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_forced)
            return *g_forced;
        provider = g_provider;
    }
    // The copy is called with the lock released, so a provider that calls SetProvider or
    // SetForTesting itself does not deadlock on g_mutex.
    return provider ? provider() : DetectFromInterfaces();
}

void Reachability::SetForTesting(std::optional<NetworkReachability> value) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_forced = value;
}

void Reachability::SetProvider(std::function<NetworkReachability()> provider) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_provider = std::move(provider);
}

NetworkReachability Reachability::DetectFromInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return NetworkReachability::NotReachable;
    bool found = false;
    for (ifaddrs* it = list; it != nullptr && !found; it = it->ifa_next) {
        // getifaddrs may list an interface without an address, so the pointer is tested before the
        // family is read.
        if (it->ifa_addr == nullptr)
            continue;
        int family = it->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6)
            continue;
        unsigned flags = it->ifa_flags;
        found = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return found ? NetworkReachability::ViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

}  // namespace engine::net
