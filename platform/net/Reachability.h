#pragma once

#include <functional>
#include <optional>

namespace engine::net {

/// Whether the device can reach a network, in the shape game code asks for it.
enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

/// The reachability provider. The real check is cheap (it lists the network interfaces and
/// looks for one that is up, running and not loopback); a test or the app may replace it.
class Reachability {
public:
    /// The forced value when one is set, else the installed provider, else the real check.
    static NetworkReachability Get();

    /// Forces Get() to `value`; nullopt goes back to the provider or the real check.
    static void SetForTesting(std::optional<NetworkReachability> value);
    /// Installs a provider consulted by Get() when no value is forced; null removes it.
    static void SetProvider(std::function<NetworkReachability()> provider);

    /// The real check: ViaLocalAreaNetwork when some non-loopback interface with an IPv4 or
    /// IPv6 address is up and running, else NotReachable.
    static NetworkReachability DetectFromInterfaces();
};

}  // namespace engine::net
