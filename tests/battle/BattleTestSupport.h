#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/BattleManager.h"
#include "battle/BattleTemplates.h"
#include "battle/LauncherManager.h"
#include "battle/UI_PopUp_Lobby.h"
#include "framework/GameDataFilePath.h"
#include "framework/SceneID.h"
#include "framework/UIPopUpManager.h"
#include "framework/services/IRooms.h"
#include "framework/services/Services.h"
#include "framework/templates/PopupLayer.h"
#include "home/UIMenuHomeController.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Templates.h"
#include "platform/sdk/rooms/InProcessHub.h"
#include "platform/sdk/rooms/RoomsClient.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace battletest {

/// The rooms service answering with one given client.
class RoomsOf : public services::IRooms {
public:
    explicit RoomsOf(engine::sdk::rooms::RoomsClient& client) : m_client(client) {}
    engine::sdk::rooms::RoomsClient& Client() override { return m_client; }

private:
    engine::sdk::rooms::RoomsClient& m_client;
};

/// A test owning no more than a headless runtime.
class HeadlessTest : public ::testing::Test {
protected:
    testsupport::HeadlessRuntime runtime;
};

/// Two players of an online battle over the fixture `Base`, which holds the headless
/// `runtime`: the clients `local` (the installed rooms service) and `peer` of one in-process
/// hub, both serviced every frame, on a 1080 x 1920 screen with the framework and battle
/// templates; the home scene counts its loads in `homeLoads`; the battle is online and has
/// no bot. Players join the room "Amateur" with `roomOptions`.
template <class Base>
class TwoPlayerBattleTest : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        engine::Screen::SetSize(1080, 1920);
        RegisterFrameworkTemplates();
        PhotonPvP::RegisterBattleTemplates();
        engine::SceneManager::Register(SceneID::MenuHome, "MenuHome", [this] { ++homeLoads; });
        PhotonPvP::BattleManager::Bot.reset();
        PhotonPvP::BattleManager::IsBattleOnline = true;
        local->AttachToFrame();
        peer->AttachToFrame();
    }
    void TearDown() override {
        if (m_peerEar != nullptr)
            peer->RemoveCallbackTarget(m_peerEar);
        PhotonPvP::BattleManager::IsBattleOnline = false;
        PhotonPvP::BattleManager::Bot.reset();
        Base::TearDown();
    }

    /// `ear` hears the peer client's callbacks until the test ends.
    void HearPeer(engine::sdk::rooms::IRoomsCallbacks& ear) {
        m_peerEar = &ear;
        peer->AddCallbackTarget(&ear);
    }
    void Connect(engine::sdk::rooms::RoomsClient& client) {
        ASSERT_TRUE(client.Connect({}));
        ASSERT_TRUE(this->runtime.StepUntil([&] { return client.IsConnectedAndReady(); }, 120));
    }
    void Join(engine::sdk::rooms::RoomsClient& client, const engine::sdk::rooms::Table& properties) {
        client.SetLocalPlayerProperties(properties);
        ASSERT_TRUE(client.JoinOrCreateRoom("Amateur", roomOptions));
        ASSERT_TRUE(this->runtime.StepUntil([&] { return client.InRoom(); }, 120));
    }
    /// Both connected and in the room, each seeing the other; the local player joins first
    /// (the master client) unless `peerFirst`.
    void MeetInRoomWith(const engine::sdk::rooms::Table& localProperties,
                        const engine::sdk::rooms::Table& peerProperties, bool peerFirst = false) {
        Connect(*local);
        Connect(*peer);
        if (peerFirst) {
            Join(*peer, peerProperties);
            Join(*local, localProperties);
        } else {
            Join(*local, localProperties);
            Join(*peer, peerProperties);
        }
        ASSERT_TRUE(this->runtime.StepUntil(
            [&] { return local->PlayerListOthers().size() == 1 && peer->PlayerListOthers().size() == 1; }, 120));
    }
    /// The peer changes its properties; three frames carry them over.
    void SetPeer(const engine::sdk::rooms::Table& changes) {
        peer->SetLocalPlayerProperties(changes);
        this->runtime.Step(3);
    }

    engine::sdk::rooms::InProcessHub hub;
    std::unique_ptr<engine::sdk::rooms::RoomsClient> local = hub.MakeClient();
    std::unique_ptr<engine::sdk::rooms::RoomsClient> peer = hub.MakeClient();
    RoomsOf roomsOf{*local};
    services::ScopedService<services::IRooms> roomsService{roomsOf};
    engine::sdk::rooms::RoomOptions roomOptions;
    int homeLoads = 0;

private:
    engine::sdk::rooms::IRoomsCallbacks* m_peerEar = nullptr;
};

/// A headless runtime on the home scene (2, with its popup layer and the battle templates), a
/// profile, a catalogue with one song per battle difficulty (Medium 11, Hard 12, Extreme 13),
/// fake outside services and an in-process rooms hub. Launchers made by AddLauncher each use
/// their own client of the hub and their own lobby, and record the songs they load and play.
class BattleTest : public ::testing::Test {
protected:
    struct Launcher {
        std::unique_ptr<engine::sdk::rooms::RoomsClient> client;
        PhotonPvP::LauncherManager* manager = nullptr;
        PhotonPvP::UI_PopUp_Lobby* lobby = nullptr;
        std::vector<int> loaded;
        std::vector<int> played;
    };

    void SetUp() override {
        ResetStatics();
        runtime = std::make_unique<testsupport::HeadlessRuntime>();
        engine::net::Reachability::SetForTesting(engine::net::NetworkReachability::ViaLocalAreaNetwork);
        PhotonPvP::RegisterBattleTemplates();
        engine::SceneManager::Register(SceneID::MenuHome, "MenuHome", [this] { popups = BuildPopupLayer(); });
        pm = ProfileManager::Instance();
        pm->Initialize();
        gm = GameManager::Instance();
        gm->ListSong = {};
        for (auto [id, difficulty] : {std::pair{11, SongDifficult::Medium}, std::pair{12, SongDifficult::Hard},
                                      std::pair{13, SongDifficult::Extreme}}) {
            SongDataModel song;
            song.ID = id;
            song.Name = "battle song " + std::to_string(id);
            song.Difficult = difficulty;
            gm->ListSong.ListSong.push_back(song);
        }
        engine::SceneManager::LoadScene(SceneID::MenuHome);
        runtime->Step(2);
        ASSERT_NE(popups, nullptr);
    }

    void TearDown() override {
        // The launchers leave their clients before the clients go.
        for (auto& launcher : launchers) {
            launcher->manager->gameObject()->SetActive(false);
        }
        launchers.clear();
        runtime.reset();
        engine::net::Reachability::SetForTesting(std::nullopt);
        ResetStatics();
    }

    static void ResetStatics() {
        PhotonPvP::BattleManager::IsBattleOnline = false;
        PhotonPvP::BattleManager::CurrentSongData.reset();
        PhotonPvP::BattleManager::Bot.reset();
        PhotonPvP::BattleManager::CooldownTime = 0;
        UIMenuHomeController::FirstTabShow = HomeTab::Home;
    }

    /// A launcher in the home scene on a fresh client of the hub.
    Launcher& AddLauncher() {
        auto launcher = std::make_unique<Launcher>();
        Launcher* self = launcher.get();
        self->client = hub.MakeClient();
        engine::GameObject* object = engine::GameObject::Create("Launcher" + std::to_string(launchers.size()));
        object->SetActive(false);
        self->manager = object->AddComponent<PhotonPvP::LauncherManager>();
        self->manager->UseClient(self->client.get());
        self->manager->hooks.openLobby = [this, self] {
            if (self->lobby == nullptr) {
                engine::GameObject* made =
                    engine::Templates::Instantiate(GameDataFilePath::UI_POPUP_LOBBY, popups->m_tranParent);
                self->lobby = made->GetComponent<PhotonPvP::UI_PopUp_Lobby>();
            }
            self->lobby->gameObject()->SetActive(true);
            return self->lobby;
        };
        self->manager->hooks.loadSong = [self](const SongDataModel& song) { self->loaded.push_back(song.ID); };
        self->manager->hooks.playSong = [self](const SongDataModel& song) { self->played.push_back(song.ID); };
        object->SetActive(true);
        launchers.push_back(std::move(launcher));
        return *self;
    }

    /// Services every client and runs one frame, `frames` times.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            for (auto& launcher : launchers) {
                launcher->client->Service();
            }
            runtime->Step();
        }
    }
    template <class F>
    bool StepUntil(F&& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) {
                return true;
            }
            Step();
        }
        return done();
    }
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds / runtime->fixedDelta() + 0.5)); }

    /// The song of the launcher's room finished loading.
    static void SongLoaded(Launcher& launcher) { launcher.manager->OnLoadSongSuccessed(); }

    /// The active popups of the scene's manager whose object has `name`.
    int OpenPopups(const std::string& name) const {
        int count = 0;
        for (engine::GameObject* popup : popups->Popups()) {
            count += popup->activeSelf() && popup->name() == name ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<testsupport::HeadlessRuntime> runtime;
    testsupport::FakeServices fakes;
    engine::sdk::rooms::InProcessHub hub;
    UIPopUpManager* popups = nullptr;
    ProfileManager* pm = nullptr;
    GameManager* gm = nullptr;
    std::vector<std::unique_ptr<Launcher>> launchers;
};

}  // namespace battletest
