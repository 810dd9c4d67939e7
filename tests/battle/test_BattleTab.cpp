/*
 * Checks the battle tab and the popups reached from it: the panel with its totals and lock, the
 * choice of mode, and the splash shown once a match is made. The tests set values on the profile
 * manager first, open a popup through the popup manager, press its buttons by calling their
 * handlers, and step frames before reading the result. BattleTabTest installs a rooms service on a
 * client of the in-process hub, and MatchingFakeTest adds a second client and a battle screen.
 * Nothing moves on between steps, so each wait is exact to the frame.
 */
#include <string>

#include "battle/BattleManager.h"
#include "battle/PvPConstant.h"
#include "battle/UIBattleModeItem.h"
#include "battle/UIPlayerMatching.h"
#include "battle/UI_PopUp_BattleOnline.h"
#include "battle/UI_PopUp_MatchingFake.h"
#include "battle/UI_PopUp_SelectBattleMode.h"
#include "framework/services/IRooms.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "tests/battle/BattleTestSupport.h"

namespace {

using namespace PhotonPvP;
namespace rooms = engine::sdk::rooms;

/// The battle tab opened through the home scene's popup manager, its launcher on a client of
/// the fixture's hub.
class BattleTabTest : public battletest::BattleTest {
protected:
    UI_PopUp_BattleOnline* OpenTab() {
        auto* tab = popups->CreatePopUp<UI_PopUp_BattleOnline>(GameDataFilePath::UI_POPUP_BATTLE_ONLINE,
                                                               PopUpAppearType::None, 0.4f, engine::Vector3::zero(),
                                                               true, false, false);
        // Lets the panel's first frames run, since its start-up work is done there and not inside
        // CreatePopUp.
        runtime->Step(2);
        return tab;
    }
    UI_PopUp_SelectBattleMode* OpenModeChoice(UI_PopUp_BattleOnline* tab) {
        tab->OnButtonSelectMode();
        runtime->Step(2);
        // The button handler returns nothing, so the popup is looked up by name. Closed popups
        // stay in the list as inactive objects, which is why the active state is tested as well.
        // The result is null if the choice did not open, and callers assert on it.
        for (engine::GameObject* popup : popups->Popups()) {
            if (popup->activeSelf() && popup->name() == "UI_PopUp_SelectBattleMode")
                return popup->GetComponent<UI_PopUp_SelectBattleMode>();
        }
        return nullptr;
    }

    // These three depend on each other in this order: roomsOf refers to the client and the service
    // refers to roomsOf. They are destroyed in reverse, so the service is withdrawn before the
    // client it leads to is gone.
    std::unique_ptr<rooms::RoomsClient> tabClient = hub.MakeClient();
    battletest::RoomsOf roomsOf{*tabClient};
    services::ScopedService<services::IRooms> roomsService{roomsOf};
};

TEST_F(BattleTabTest, PanelShowsModeTotalsAndTheLockBelowFiveStars) {
    struct Case {
        int stars;
        bool locked;
    };
    // The two sides of the limit: 4 stars lock the panel and 5, the required number itself, unlock
    // it.
    for (const Case c : {Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.stars);
        // The profile is filled before the tab opens, because the panel's texts are read without
        // any later refresh.
        pm->SetBattleMode(BattleMode::Professional);
        pm->SetUser_StarCollected(c.stars);
        pm->SetTotalMatch(7);
        pm->SetTotalPoint(123);
        UI_PopUp_BattleOnline* tab = OpenTab();
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->txtBattleMode->text, "Professional");
        EXPECT_EQ(tab->txtBattleRequired->text, "Collect 5");
        EXPECT_EQ(tab->txtTotalMatch->text, "7");
        EXPECT_EQ(tab->txtTotalPoint->text, "123");
        EXPECT_EQ(tab->objLocked->activeSelf(), c.locked);
        // Closed so that the second pass goes through a full opening with the new star count.
        tab->ClosePopUp(false, false);
        runtime->Step();
    }
    // Logged at the panel's first frame, with the mode.
    EXPECT_EQ(fakes.analytics.Count("online_open_tab id=Professional"), 1);
}

TEST_F(BattleTabTest, ThePanelsCloseButtonTakesThePlayerBackHome) {
    UI_PopUp_BattleOnline* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->m_btnClosePopUp, nullptr);
    // Goes through the button's own event, so the wiring of the button is tested and not just the
    // close method.
    tab->m_btnClosePopUp->onClick.Invoke();
    runtime->StepSeconds(1.0);
    EXPECT_FALSE(tab->gameObject()->activeSelf());
}

TEST_F(BattleTabTest, PlayEntryStartsMatchmakingOnTheTabsLauncher) {
    // Above the five stars at which the panel unlocks.
    pm->SetUser_StarCollected(10);
    UI_PopUp_BattleOnline* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->launcherManager, nullptr);
    tab->OnButtonPlay();
    // The tab's own launcher took the lobby.
    EXPECT_EQ(OpenPopups("UI_PopUp_Lobby"), 1);
    EXPECT_NE(tab->launcherManager->lobby, nullptr);
    EXPECT_EQ(tab->launcherManager->sceneBackUp, SceneID::MenuHome);
    // Leaving is a request that the client carries out when serviced, so it gets one more turn
    // before the fixture is taken down.
    tab->launcherManager->LeaveRoom();
    tabClient->Service();
}

TEST_F(BattleTabTest, ModeChoiceLocksAndTheRequirementMessageStaysOneAndAHalfSecondsAfterTheLastTap) {
    pm->SetBattleMode(BattleMode::Amateur);
    // Forty points is below the 50 of the second mode and the 150 of the third, so just the first
    // mode is open.
    pm->SetTotalPoint(40);
    UI_PopUp_BattleOnline* tab = OpenTab();
    UI_PopUp_SelectBattleMode* select = OpenModeChoice(tab);
    ASSERT_NE(select, nullptr);
    EXPECT_FALSE(select->boxRequire->activeSelf());
    EXPECT_FALSE(select->modeItems[0]->objectLock->activeSelf());
    EXPECT_TRUE(select->modeItems[1]->objectLock->activeSelf());
    EXPECT_TRUE(select->modeItems[2]->objectLock->activeSelf());
    EXPECT_EQ(select->modeItems[1]->battleMode, BattleMode::Professional);

    // 50 points needed, 40 held: the message, the mode kept, the choice still open.
    select->modeItems[1]->OnClickButton();
    EXPECT_TRUE(select->boxRequire->activeSelf());
    EXPECT_EQ(select->txtRequire->text, "Collect 50 Battle Point to Unlock this mode");
    EXPECT_EQ(pm->BattleMode(), BattleMode::Amateur);
    EXPECT_EQ(OpenPopups("UI_PopUp_SelectBattleMode"), 1);

    // A second tap a second later restarts the wait: the first tap's timer must not hide it.
    StepSeconds(1.0);
    select->modeItems[2]->OnClickButton();
    EXPECT_EQ(select->txtRequire->text, "Collect 150 Battle Point to Unlock this mode");
    // Now 2 s after the first tap and 1 s after the second. The first tap's timer would have ended
    // at 1.5 s, the second's ends at 2.5 s, and the 0.6 s below goes past it to 2.6 s.
    StepSeconds(1.0);
    EXPECT_TRUE(select->boxRequire->activeSelf());
    StepSeconds(0.6);
    EXPECT_FALSE(select->boxRequire->activeSelf());
    EXPECT_EQ(pm->BattleMode(), BattleMode::Amateur);
}

TEST_F(BattleTabTest, ModeChoiceWithEnoughPointsClosesAndChangesTheSavedMode) {
    pm->SetBattleMode(BattleMode::Amateur);
    // Exactly the number required, so the limit is inclusive.
    pm->SetTotalPoint(50);
    UI_PopUp_BattleOnline* tab = OpenTab();
    UI_PopUp_SelectBattleMode* select = OpenModeChoice(tab);
    ASSERT_NE(select, nullptr);
    EXPECT_FALSE(select->modeItems[1]->objectLock->activeSelf());
    select->modeItems[1]->OnClickButton();
    runtime->Step();
    EXPECT_EQ(OpenPopups("UI_PopUp_SelectBattleMode"), 0);
    EXPECT_FALSE(select->boxRequire->activeSelf());
    EXPECT_EQ(pm->BattleMode(), BattleMode::Professional);
    // The tab behind the choice was not reopened, so its text must have been refreshed by the
    // choice itself.
    EXPECT_EQ(tab->txtBattleMode->text, "Professional");
    // Saved at once: a reloaded profile keeps the mode.
    pm->Initialize();
    EXPECT_EQ(pm->BattleMode(), BattleMode::Professional);
}

/// The matched splash on the fixture's hub, with a battle screen whose count-in start shows.
class MatchingFakeTest : public BattleTabTest {
protected:
    // The base SetUp comes first because it prepares the runtime that the objects below are
    // created in. The count-in starts inactive, so finding it active later means the splash has
    // started it.
    void SetUp() override {
        BattleTabTest::SetUp();
        battleObject = engine::GameObject::Create("BattleScreen");
        battleObject->SetActive(false);
        countIn = engine::GameObject::Create("CountIn");
        countIn->SetActive(false);
        battle = battleObject->AddComponent<BattleManager>();
        battle->cooldownAnim = countIn;
    }

    // Prepares and connects the client but does not enter a room: the caller services it first and
    // then joins. Name and properties are set before connecting, so they are in place when the
    // other player sees this one.
    static void JoinAs(rooms::RoomsClient& client, const std::string& name, int points) {
        client.SetNickName(name);
        client.SetLocalPlayerProperties(LauncherManager::InitCustomProperties(name, points));
        client.ConnectUsingSettings();
    }
    // Gives both clients and the runtime a turn in each frame, so a change made by one client can
    // reach the other and then the popups. The other client is serviced even when it never
    // connects.
    void ServiceAll(rooms::RoomsClient& other, int frames) {
        for (int i = 0; i < frames; ++i) {
            tabClient->Service();
            other.Service();
            runtime->Step();
        }
    }
    UI_PopUp_MatchingFake* OpenSplash() {
        auto* splash = popups->CreatePopUp<UI_PopUp_MatchingFake>(GameDataFilePath::UI_POPUP_MATCHING_FAKE,
                                                                  PopUpAppearType::None, 0.4f,
                                                                  engine::Vector3::zero(), true, false, false);
        // Hands over the battle whose count-in the splash starts when it closes.
        splash->SetUp(battle);
        return splash;
    }

    engine::GameObject* battleObject = nullptr;
    engine::GameObject* countIn = nullptr;
    BattleManager* battle = nullptr;
};

TEST_F(MatchingFakeTest, SecondSlotIsTheOpponentElseTheBotElseEmpty) {
    enum class Second { Opponent, Bot, Empty };
    for (const Second second : {Second::Opponent, Second::Bot, Second::Empty}) {
        SCOPED_TRACE(static_cast<int>(second));
        // The bot is static and would otherwise pass from the Bot round into the Empty one.
        BattleManager::Bot.reset();
        auto peer = hub.MakeClient();
        JoinAs(*tabClient, "Ann", 40);
        ServiceAll(*peer, 5);
        // Both clients use the same room name and options, so whichever comes second joins the
        // existing room.
        rooms::RoomOptions options = LauncherManager::RoomOptionsFor(11);
        tabClient->JoinOrCreateRoom("Amateur", options);
        if (second == Second::Opponent) {
            JoinAs(*peer, "Bob", 70);
            ServiceAll(*peer, 5);
            peer->JoinOrCreateRoom("Amateur", options);
        }
        // Time for the joins to complete and for each client to learn of the other before the
        // splash reads the slots.
        ServiceAll(*peer, 10);
        ASSERT_TRUE(tabClient->InRoom());
        if (second == Second::Bot)
            BattleManager::Bot = BotModelData{"Robo", 33, 1, 2, false};

        UI_PopUp_MatchingFake* splash = OpenSplash();
        ASSERT_NE(splash, nullptr);
        // The first slot is the local player in all three rounds; only the second slot changes.
        EXPECT_EQ(splash->players[0]->ShownName(), "Ann");
        EXPECT_EQ(splash->players[0]->ShownScore(), 40);
        switch (second) {
            case Second::Opponent:
                EXPECT_EQ(splash->players[1]->ShownName(), "Bob");
                EXPECT_EQ(splash->players[1]->ShownScore(), 70);
                break;
            case Second::Bot:
                EXPECT_EQ(splash->players[1]->ShownName(), "Robo");
                EXPECT_EQ(splash->players[1]->ShownScore(), 33);
                break;
            case Second::Empty:
                EXPECT_TRUE(splash->players[1]->IsEmpty());
                break;
        }
        splash->ClosePopUp(false, false);
        // Both leave and the hub is serviced, so the next round starts with an empty "Amateur"
        // room and not with the players of this one.
        tabClient->Disconnect();
        peer->Disconnect();
        ServiceAll(*peer, 5);
    }
}

TEST_F(MatchingFakeTest, ShowsTheLobbysSecondsThenClosesAndStartsTheCountInAfterTwoAndAHalfSeconds) {
    // Static, and set before the splash opens because the text is read right after SetUp. It
    // affects the text only: the splash closes after 2.5 s, not after 7.
    BattleManager::CooldownTime = 7;
    UI_PopUp_MatchingFake* splash = OpenSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->txtCooldown->text, "7s");
    EXPECT_TRUE(splash->IsMatchedTriggered());
    // 2.4 s is just short of the wait and the 0.2 s below takes it to 2.6 s, so the closing and
    // the count-in are held to the same moment.
    StepSeconds(2.4);
    EXPECT_EQ(OpenPopups("UI_PopUp_MatchingFake"), 1);
    EXPECT_FALSE(countIn->activeSelf());
    StepSeconds(0.2);
    EXPECT_EQ(OpenPopups("UI_PopUp_MatchingFake"), 0);
    EXPECT_TRUE(countIn->activeSelf());
}

}  // namespace
