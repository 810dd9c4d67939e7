/*
 * Opens the home scene in a headless runtime and checks its header, its popup buttons and some
 * small widgets. Header tests change the profile through its manager and read the texts and
 * pictures that follow from the posted events. Button tests invoke click handlers and look at the
 * popup list, registering bare templates to decide which popups can open. Widget tests build a
 * canvas or a plain object by hand instead of loading the scene. Tests that loop over
 * configurations call Restart so that nothing carries over from one case to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CVGameConfig.h"
#include "framework/GameDataFilePath.h"
#include "framework/UIPopUpManager.h"
#include "framework/templates/PopupLayer.h"
#include "gameplay/TQ_UISongList.h"
#include "gameplay/templates/SongCells.h"
#include "home/UIButtonView.h"
#include "home/UIHomeMusicController.h"
#include "home/UIHomeTweenTarget.h"
#include "home/UITextView.h"
#include "home/UIUserInformation.h"
#include "home/templates/UserHeader.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "tests/home/HomeTestSupport.h"

namespace {

using hometest::HomeTest;

// ---------------------------------------------------------------------------------------------
// Header numbers

TEST_F(HomeTest, HeaderShowsLevelStarProgressAndFollowsTheStarTotal) {
    OpenHome();
    UIUserInformation* header = scene.header;
    // A profile without stars starts at level 1, which needs 4 stars.
    EXPECT_EQ(header->m_txtUserLevel->text, "Lv.1");
    EXPECT_EQ(header->m_txtLevelProgress->text, "0/4");
    EXPECT_FLOAT_EQ(header->m_imgLevelProgress->fillAmount, 0.0f);

    // The text shows the total against the next level's threshold, but the bar covers only the
    // current level. At 13 stars level 3 runs from 12 to 20, so the fill is (13 - 12) / (20 - 12)
    // = 0.125. At exactly 4 the level has just changed and the bar is empty.
    struct Case {
        int stars;
        std::string level, progress;
        float fill;
    } cases[] = {
        {3, "Lv.1", "3/4", 0.75f},
        {4, "Lv.2", "4/12", 0.0f},
        {13, "Lv.3", "13/20", 0.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        pm->SetUser_StarCollected(c.stars);  // posts "User_StarCollected"
        EXPECT_EQ(header->m_txtUserLevel->text, c.level);
        EXPECT_EQ(header->m_txtLevelProgress->text, c.progress);
        EXPECT_FLOAT_EQ(header->m_imgLevelProgress->fillAmount, c.fill);
    }
}

TEST_F(HomeTest, HeaderCoinTextFollowsCoinEventsOnlyWhileShownAndRefreshesWhenShownAgain) {
    OpenHome();
    UIUserInformation* header = scene.header;
    pm->SetCoin(250);  // posts CoinChanged (19)
    EXPECT_EQ(header->m_txtCoin->text, "250");

    // A hidden header must not react to the events, so its old texts stay. Showing it again has to
    // read the profile afresh, because no new event is posted at that point.
    header->gameObject()->SetActive(false);
    pm->SetCoin(400);
    pm->SetUser_StarCollected(3);
    EXPECT_EQ(header->m_txtCoin->text, "250");
    EXPECT_EQ(header->m_txtLevelProgress->text, "0/4");

    header->gameObject()->SetActive(true);
    EXPECT_EQ(header->m_txtCoin->text, "400");
    EXPECT_EQ(header->m_txtLevelProgress->text, "3/4");
}

TEST_F(HomeTest, HeaderAvatarBadgeFollowsTheNewItemLists) {
    // Unlocked before the scene opens, so the badge must come from the stored list when the header
    // is built, not from an event.
    pm->UnlockAvatar(5);
    OpenHome();
    UIUserInformation* header = scene.header;
    EXPECT_EQ(header->m_imgAvatar->sprite, pm->AvatarSprite());
    EXPECT_TRUE(header->m_avatarNoti->activeSelf());
    pm->ClearNewAvatarUnlocked();  // posts "User_UnlockNewAvatarNFrame"
    EXPECT_FALSE(header->m_avatarNoti->activeSelf());
}

TEST_F(HomeTest, DebugToolButtonShowsOnlyInDebugMode) {
    struct Case {
        const char* name;
        bool hasConfig;
        bool debug;
    } cases[] = {
        {"no scene configuration", false, false},
        {"debug mode off", true, false},
        {"debug mode on", true, true},
    };
    // The first case leaves the configuration untouched, so the button must stay hidden when
    // nothing has set debug mode.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        if (c.hasConfig)
            CVGameConfig::Instance()->IsDebugMode = c.debug;
        OpenHome();
        EXPECT_EQ(scene.header->m_btnGMTool->activeSelf(), c.debug);
    }
}

// ---------------------------------------------------------------------------------------------
// Header buttons

TEST_F(HomeTest, HeaderButtonsOpenTheirPopupsByPath) {
    struct Case {
        const char* button;
        std::string_view path;
        bool blackBackground;
    } cases[] = {
        {"ButtonAvatar", GameDataFilePath::UI_POPUP_PROFILE, false},
        {"ButtonPremium", GameDataFilePath::UI_POPUP_PREMIUM, false},
        {"ButtonGMTool", GM_TOOL_POPUP_PATH, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A restart per case drops the popup and template of the case before, so the count of one
        // below refers to this button alone.
        Restart();
        CVGameConfig::Instance()->IsDebugMode = true;  // the debug tool's button shows
        OpenHome();
        // Without a template nothing opens and the background stays hidden.
        Click(FindButton(c.button));
        EXPECT_TRUE(scene.popups->Popups().empty());
        EXPECT_FALSE(scene.popups->m_objBlackBG->activeSelf());

        RegisterStandIn(c.path);
        Click(FindButton(c.button));
        ASSERT_EQ(scene.popups->Popups().size(), 1u);
        EXPECT_EQ(scene.popups->Popups()[0]->name(), std::string(c.path.substr(c.path.rfind('/') + 1)));
        EXPECT_TRUE(scene.popups->Popups()[0]->activeSelf());
        EXPECT_EQ(scene.popups->m_objBlackBG->activeSelf(), c.blackBackground);
    }
}

TEST_F(HomeTest, VipPlacementNamesTheSceneTheHeaderIsOn) {
    // Set only when the result scene is built, so the null check below proves that the scene
    // change took place before the placement is read again.
    UIUserInformation* resultHeader = nullptr;
    engine::SceneManager::Register(SceneID::GameResult, "GameResult", [&] {
        engine::GameObject* canvas = engine::ui::MakeCanvas("ResultCanvas", 0);
        resultHeader = BuildUserInformation(&canvas->transform());
    });
    OpenHome();
    // The placement is a static function with no header passed in, so its answer has to come from
    // the scene that is current.
    EXPECT_EQ(UIUserInformation::VIPPlacement(), "home_user_ui");
    engine::SceneManager::LoadScene(SceneID::GameResult);
    runtime->Step(2);
    ASSERT_NE(resultHeader, nullptr);
    EXPECT_EQ(UIUserInformation::VIPPlacement(), "result_user_ui");
}

TEST_F(HomeTest, HomeButtonsShowOnlyForPopupsThatExistAndOpenThem) {
    struct Case {
        const char* button;
        std::string_view path;
    } cases[] = {
        {"ButtonSearch", GameDataFilePath::UI_POPUP_HOME_SEARCH},
        {"ButtonRank", GameDataFilePath::UI_POPUP_LEADERBOARD},
        {"ButtonShop", GameDataFilePath::UI_POPUP_SHOP_THEME},
        {"ButtonBattle", GameDataFilePath::UI_POPUP_BATTLE_ONLINE},
    };
    OpenHome();
    for (const Case& c : cases)
        EXPECT_EQ(FindButton(c.button), nullptr) << c.button << " shown without its popup";

    for (const Case& c : cases)
        RegisterStandIn(c.path);
    // The scene is opened a second time after the templates are registered, so that it is built
    // with the popups available.
    OpenHome();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_NE(FindButton(c.button), nullptr);
        Click(FindButton(c.button));
        ASSERT_FALSE(scene.popups->Popups().empty());
        // Nothing here closes the popup from the round before, so index 0 has to hold the one just
        // opened.
        EXPECT_EQ(scene.popups->Popups()[0]->name(), std::string(c.path.substr(c.path.rfind('/') + 1)));
    }
}

// ---------------------------------------------------------------------------------------------
// Small widgets

/// A button view with a sprite, a label (with or without an outline) and an active marker.
struct ButtonViewFixture {
    // Needs a running runtime, since it creates scene objects. The pointers own nothing; the
    // objects belong to the runtime. The label is the one MakeButton created, found among the
    // button's children, and the view's references are set by hand as a scene template would do.
    explicit ButtonViewFixture(bool outline) {
        engine::GameObject* canvas = engine::ui::MakeCanvas("Canvas", 0);
        button = engine::ui::MakeButton(&canvas->transform(), "Tab", {0, 0}, {200, 80}, "bg_off", "Old");
        marker = engine::ui::Rect(&button->transform(), "Active", {0, 0}, {10, 10});
        label = button->gameObject()->GetComponentInChildren<engine::Text>();
        label->outline = outline;
        view = button->gameObject()->AddComponent<UIButtonView>();
        view->m_btn = button;
        view->m_objStatusActive = marker;
        view->m_txtView = button->gameObject()->AddComponent<UITextView>();
        view->m_txtView->m_txt = label;
    }
    engine::Button* button = nullptr;
    engine::GameObject* marker = nullptr;
    engine::Text* label = nullptr;
    UIButtonView* view = nullptr;
};

TEST_F(HomeTest, ButtonViewReplacesOrAddsClickActionsAndRestylesItsLabel) {
    ButtonViewFixture f(true);
    std::vector<std::string> calls;
    // Setup with an action and a text adds to the click actions already there, so one click runs
    // both in the order they were added.
    f.view->Setup([&] { calls.push_back("first"); }, "");
    f.view->Setup([&] { calls.push_back("second"); }, "Global");
    EXPECT_EQ(f.label->text, "Global");
    f.button->onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    calls.clear();
    // Setup with an action alone replaces whatever was there: one click now records a single call.
    // Passing null leaves the button with no action.
    f.view->Setup([&] { calls.push_back("only"); });
    f.button->onClick.Invoke();
    EXPECT_EQ(calls, std::vector<std::string>{"only"});
    f.view->Setup(nullptr);
    EXPECT_EQ(f.button->onClick.Count(), 0u);

    const engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    // This form also changes the background sprite and both label colours. The outline colour
    // takes effect only because the fixture was built with an outline.
    f.view->Setup({}, "bg_on", "Local", red, blue);
    EXPECT_EQ(f.button->gameObject()->GetComponent<engine::Image>()->sprite, "bg_on");
    EXPECT_EQ(f.label->text, "Local");
    EXPECT_EQ(f.label->color, red);
    EXPECT_EQ(f.label->outlineColor, blue);

    // The marker follows the flag, while the label takes the given colour in the inactive state
    // too.
    f.view->ChangeStateActive(false, blue, red);
    EXPECT_FALSE(f.marker->activeSelf());
    EXPECT_EQ(f.label->color, blue);
    f.view->ChangeStateActive(true, red, blue);
    EXPECT_TRUE(f.marker->activeSelf());
}

TEST_F(HomeTest, TextViewIgnoresTheOutlineColourWithoutAnOutline) {
    ButtonViewFixture f(false);
    const engine::Color before = f.label->outlineColor;
    // The text and its colour still change; only the outline colour is left as it was.
    f.view->m_txtView->Setup("Rank", engine::Color{0, 1, 0, 1}, engine::Color{1, 0, 1, 1});
    EXPECT_EQ(f.label->text, "Rank");
    EXPECT_EQ(f.label->color, (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(f.label->outlineColor, before);
}

TEST_F(HomeTest, MusicControllerShowsTheHeaderPictureAndTheWholeCatalogue) {
    RegisterSongCellTemplates();
    engine::GameObject* canvas = engine::ui::MakeCanvas("Canvas", 0);
    engine::GameObject* go = engine::ui::Rect(&canvas->transform(), "Music", {0, 0}, {1080, 1200});
    auto* list = go->AddComponent<TQ_UISongList>();
    // The list and the pictures are wired up before the first step, and the results are read only
    // after it, once the components have had a frame to start.
    list->m_isManualSetup = true;
    auto* music = go->AddComponent<UIHomeMusicController>();
    music->m_songList = list;
    music->m_imgHeaderGame = engine::ui::AddImage(go, "");
    music->m_sprHeaderGame = {"header_0", "header_1"};
    runtime->Step();
    EXPECT_EQ(music->m_imgHeaderGame->sprite, "header_0");
    // The list must hold the whole catalogue, locked songs included, which is eight songs with the
    // default set.
    EXPECT_EQ(list->Songs().size(), gm->Music_GetListSong().size());

    music->OnChangeGameID(1);
    EXPECT_EQ(music->GameID(), 1);
    EXPECT_EQ(music->m_imgHeaderGame->sprite, "header_1");

    testsupport::LogCapture log;
    // There are only two pictures, so index 5 is out of range: the last valid picture stays and a
    // warning is logged.
    music->OnChangeGameID(5);
    EXPECT_EQ(music->m_imgHeaderGame->sprite, "header_1");
    EXPECT_TRUE(log.Contains("no header picture for game 5", engine::LogLevel::Warning));
}

TEST_F(HomeTest, TweenTargetInstanceIsTheLastCreatedAndIsClearedWhenItGoes) {
    engine::GameObject::Create("A")->AddComponent<UIHomeTweenTarget>();
    auto* second = engine::GameObject::Create("B")->AddComponent<UIHomeTweenTarget>();
    EXPECT_EQ(UIHomeTweenTarget::Instance(), second);
    engine::Destroy(second->gameObject());
    runtime->Step();
    // The instance becomes null and does not fall back to the first target, although that one
    // still exists.
    EXPECT_EQ(UIHomeTweenTarget::Instance(), nullptr);
}

}  // namespace
