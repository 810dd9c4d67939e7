#pragma once

#include <memory>

#include "app/services/DesktopDevice.h"
#include "app/settings/DeploymentSettings.h"
#include "backend/NakamaManager.h"
#include "battle/BattleManager.h"
#include "framework/services/Services.h"
#include "monetization/AnalyticsServices.h"
#include "monetization/CVAdsSettings.h"
#include "platform/runtime/Log.h"
#include "platform/sdk/ads/AdsStandIn.h"

/// The outside services a desktop build of the game has, installed for the object's lifetime
/// (the app makes one at start-up, before the first scene, and keeps it for the run). Services
/// without a desktop implementation keep their do-nothing defaults.
class AppServices {
public:
    explicit AppServices(const DeploymentSettings& settings = {})
        : m_deviceService(m_device),
          m_gameServer(settings.GameServer),
          m_gameServerService(m_gameServer),
          m_analytics(settings.Analytics),
          m_rooms(settings.Rooms),
          m_roomsService(m_rooms),
          m_battleService(m_battle) {
        ConfigureAds(settings.Ads);
    }
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    const DesktopDevice& Device() const { return m_device; }
    engine::sdk::rooms::RoomsClient& Rooms() { return m_rooms.Client(); }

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
    NakamaClient::NakamaManager m_gameServer;
    services::ScopedService<services::IGameServer> m_gameServerService;
    /// Analytics, remote configuration and attribution.
    AnalyticsServices m_analytics;
    AppRooms m_rooms;
    services::ScopedService<services::IRooms> m_roomsService;
    /// The play scene's battle hooks, served by the live battle screen.
    PhotonPvP::BattleService m_battle;
    services::ScopedService<services::IBattle> m_battleService;
};
