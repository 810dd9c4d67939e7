#pragma once

#include "app/services/DesktopDevice.h"
#include "framework/services/Services.h"
#include "monetization/CVAdsSettings.h"
#include "platform/runtime/Log.h"
#include "platform/sdk/ads/AdsStandIn.h"

/// The outside services a desktop build of the game has, installed for the object's lifetime
/// (the app makes one at start-up, before the first scene, and keeps it for the run). Services
/// without a desktop implementation keep their do-nothing defaults.
class AppServices {
public:
    AppServices() : m_deviceService(m_device) {}
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    const DesktopDevice& Device() const { return m_device; }

    /// Hands the settings file's ad profile to the ad SDK stand-ins and applies its
    /// replacement unit ids (by field name) to the ad settings; unknown names are logged.
    static void ConfigureAds(const engine::sdk::ads::AdsStandInSettings& ads) {
        engine::sdk::ads::AdsStandIn::Install();
        engine::sdk::ads::AdsStandIn::Configure(ads);
        CVAdsSettings unitIds = CVAdsSettings::BuiltIn();
        for (const auto& [name, value] : ads.UnitIds) {
            const auto* field = engine::FindField<CVAdsSettings>(name);
            if (field == nullptr || !field->set(unitIds, engine::FieldValue{value}))
                engine::Log::Warning("[Ads]", "settings: no ad unit field named \"" + name + "\"");
        }
        CVAdsSettings::SetInstance(unitIds);
    }

private:
    DesktopDevice m_device;
    services::ScopedService<services::IDevice> m_deviceService;
};
