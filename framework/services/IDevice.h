#pragma once

#include <string>

namespace services {

/// What the game asks of the device. The default knows neither country nor language
/// ("Unknown") and has no haptics.
class IDevice {
public:
    virtual ~IDevice() = default;

    /// The network's country code (empty when unknown).
    virtual std::string NetworkCountryCode() const { return {}; }
    /// The system language by name ("English", "French", ...).
    virtual std::string SystemLanguage() const { return "Unknown"; }
    /// The haptics preset of a light impact.
    virtual void LightImpactHaptic() {}
};

}  // namespace services
