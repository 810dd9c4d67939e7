#pragma once

#include "app/services/DesktopDevice.h"
#include "backend/NakamaManager.h"
#include "framework/services/Services.h"

/// The outside services a desktop build of the game has, installed for the object's lifetime
/// (the app makes one at start-up, before the first scene, and keeps it for the run). Services
/// without a desktop implementation keep their do-nothing defaults.
class AppServices {
public:
    explicit AppServices(const NakamaClient::ConnectionConfigurations& gameServer = {})
        : m_deviceService(m_device), m_gameServer(gameServer), m_gameServerService(m_gameServer) {}
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    const DesktopDevice& Device() const { return m_device; }

private:
    DesktopDevice m_device;
    services::ScopedService<services::IDevice> m_deviceService;
    NakamaClient::NakamaManager m_gameServer;
    services::ScopedService<services::IGameServer> m_gameServerService;
};
