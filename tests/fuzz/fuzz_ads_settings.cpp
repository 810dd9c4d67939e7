// The ad profile (the settings file's Ads record) as the ad stand-ins read it. Any text is
// either refused whole, leaving the profile as it was, or read into a profile whose values are
// all in range: a known profile and reward timing, finite non-negative delays, a usable dpi.
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/sdk/ads/AdsStandIn.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
void Check(bool ok) {
    if (!ok)
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::sdk::ads::AdsStandInSettings;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    AdsStandInSettings settings;
    settings.Profile = "test";
    const AdsStandInSettings before = settings;
    if (!engine::sdk::ads::ReadAdsStandInSettings(text, settings)) {
        Check(settings.Profile == before.Profile && settings.Units.empty() && settings.Dpi == before.Dpi);
        return 0;
    }
    Check(settings.Profile == "none" || settings.Profile == "test");
    Check(std::isfinite(settings.StartDelay) && settings.StartDelay >= 0.0f);
    Check(std::isfinite(settings.CloseButtonDelay) && settings.CloseButtonDelay >= 0.0f);
    Check(std::isfinite(settings.AutoCloseSeconds) && settings.AutoCloseSeconds >= 0.0f);
    Check(std::isfinite(settings.LoadDelay));
    Check(settings.Dpi >= 72 && settings.Dpi <= 1000);
    for (const auto& [unit, script] : settings.Units) {
        Check(std::isfinite(script.LoadDelay) && script.LoadDelay >= 0.0f);
        Check(std::isfinite(script.RewardDelay) && script.RewardDelay >= 0.0f);
        Check(script.Reward == "before" || script.Reward == "after" || script.Reward == "never");
        Check(std::isfinite(script.Revenue) && script.Revenue >= 0.0);
        Check(settings.ScriptFor(unit).Reward == script.Reward);
    }
    return 0;
}
