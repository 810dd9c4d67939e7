#pragma once

#include "app/services/DesktopDevice.h"
#include "app/settings/DeploymentSettings.h"
#include "framework/services/Services.h"
#include "monetization/AnalyticsServices.h"

/// The outside services a desktop build of the game has, installed for the object's lifetime
/// (the app makes one at start-up, before the first scene, and keeps it for the run). Services
/// without a desktop implementation keep their do-nothing defaults.
class AppServices {
public:
    explicit AppServices(const DeploymentSettings& settings = {})
        : m_deviceService(m_device), m_analytics(settings.Analytics) {}
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    const DesktopDevice& Device() const { return m_device; }

private:
    DesktopDevice m_device;
    services::ScopedService<services::IDevice> m_deviceService;
    /// Analytics, remote configuration and attribution.
    AnalyticsServices m_analytics;
};
