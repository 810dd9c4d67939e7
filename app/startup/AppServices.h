#pragma once

#include <memory>

#include "app/services/DesktopDevice.h"
#include "app/settings/DeploymentSettings.h"
#include "framework/services/Services.h"

/// The outside services a desktop build of the game has, installed for the object's lifetime
/// (the app makes one at start-up, before the first scene, and keeps it for the run). Services
/// without a desktop implementation keep their do-nothing defaults.
class AppServices {
public:
    explicit AppServices(const RoomsDeployment& rooms = {})
        : m_deviceService(m_device), m_rooms(rooms), m_roomsService(m_rooms) {}
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    const DesktopDevice& Device() const { return m_device; }
    engine::sdk::rooms::RoomsClient& Rooms() { return m_rooms.Client(); }

private:
    /// The rooms client of the configured back end, serviced every frame.
    class AppRooms : public services::IRooms {
    public:
        explicit AppRooms(const RoomsDeployment& settings) {
            engine::sdk::rooms::ConnectSettings connect;
            connect.address = settings.Address;
            connect.appVersion = settings.AppVersion;
            m_client = engine::sdk::rooms::RoomsClient::ForSettings(connect);
            m_client->AttachToFrame();
        }
        engine::sdk::rooms::RoomsClient& Client() override { return *m_client; }

    private:
        std::unique_ptr<engine::sdk::rooms::RoomsClient> m_client;
    };

    DesktopDevice m_device;
    services::ScopedService<services::IDevice> m_deviceService;
    AppRooms m_rooms;
    services::ScopedService<services::IRooms> m_roomsService;
};
