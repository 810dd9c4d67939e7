/*
 * Plays the game from launch to result twice on the same data folder, to check that progress
 * survives a restart. A launch object holds the runtime, services and demo player for one run, and
 * its end stands for closing the app. The first run goes straight to song 1; the second starts at
 * the home list, plays song 2 from its cell and moves on to the next song from the result screen.
 * Results are checked both in the live managers and in the stored save.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/scenes/BuildList.h"
#include "app/scenes/HeadlessDemo.h"
#include "app/settings/DeploymentSettings.h"
#include "app/startup/AppServices.h"
#include "framework/CVGameConfig.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/SceneID.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/SongViewFlags.h"
#include "gameplay/TQ_ResultController.h"
#include "gameplay/TQ_UISongListItem.h"
#include "gameplay/UISongListItemDailyFree.h"
#include "home/UIHomeSongList.h"
#include "home/UIMenuHomeController.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/World.h"
#include "platform/storage/SaveFileStore.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecyclingListView.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"
#include "profile/UserDataModel.h"
#include "tests/support/Headless.h"

namespace {

// The tests compare this build index with the SceneID constants.
int ActiveScene() {
    return engine::SceneManager::GetActiveScene().buildIndex;
}

/// One launch of the game on the device's data folder: the app's services, the build list as
/// the game registers it, the first scene, and the headless demo playing each song by touch.
/// Ending the launch stores the preferences, as the game does on exit.
class Launch {
public:
    explicit Launch(const std::filesystem::path& dataDir) : m_runtime(1.0f / 60.0f, dataDir) {
        // Statics of a run start afresh with each launch.
        SongViewFlags::IsTabSearchEnable = false;
        // Left alone, these would carry over from the launch before, as both launches run in one
        // process.
        SongViewFlags::IsSongCustomCover = false;
        UIMenuHomeController::m_CountOpenHomeScene = 0;
        RegisterBuildList(DeploymentSettings{});
        engine::World::Get().SwapScene(SceneID::SplashScreen);
        m_demo = engine::GameObject::Create("HeadlessDemo")->AddComponent<HeadlessDemo>();
        m_demo->DrivesMenus = false;
    }
    // The destructor body runs before the members are destroyed, so the runtime is still there
    // when the preferences are written.
    ~Launch() { engine::PlayerPrefs::Save(); }
    testsupport::HeadlessRuntime& runtime() { return m_runtime; }
    HeadlessDemo& demo() { return *m_demo; }

    /// Steps until the scene is active; false when it did not come within `seconds`.
    bool Reach(int scene, double seconds) {
        // Ten seconds allow 600 steps of 1/60 s.
        return m_runtime.StepUntil([scene] { return ActiveScene() == scene; },
                                   static_cast<int>(seconds * 60.0));
    }

    /// Steps to the result screen and checks that it shows a song played well by touch:
    /// three stars, every tile pressed in the perfect band, and the score of those presses.
    void ExpectPlayedWellByTouch(int songID) {
        ASSERT_TRUE(Reach(SceneID::GameResult, 240)) << "the song ends and its result is shown";
        GameManager* gm = GameManager::Instance();
        // The tile count is the yardstick for the rest: 50 tiles need at least 50 presses, exactly
        // 50 consumed and 50 perfect, a score of 150 or more and the text "Perfect: 50/50".
        const int tiles = GlimmersetGamePlay::CountListTileData;
        ASSERT_GT(tiles, 0);
        EXPECT_GE(m_demo->Presses(), tiles) << "every tile was pressed by a touch";
        EXPECT_EQ(GlimmersetGamePlay::NumTileConsumed, tiles);
        EXPECT_EQ(GlimmersetGamePlay::NumPerfectTiles, tiles);
        EXPECT_GE(gm->Song_CurrentScore, 3 * tiles) << "three points per perfect press";
        EXPECT_EQ(gm->Song_CurrentStar, 3);
        // The scene has only just become active; one more frame lets its objects run before the
        // text is read.
        Step(1);
        auto* result = engine::FindObjectOfType<TQ_ResultController>();
        ASSERT_NE(result, nullptr);
        const std::string perfect = std::to_string(tiles) + "/" + std::to_string(tiles);
        EXPECT_EQ(result->m_txtPerfect->text, "Perfect: " + perfect) << "song " << songID;
    }
    void Step(int frames) { m_runtime.Step(frames); }

private:
    // Order matters: the runtime, with its data folder, is built before the services and destroyed
    // after them.
    testsupport::HeadlessRuntime m_runtime;
    AppServices m_services;
    HeadlessDemo* m_demo = nullptr;
};

std::optional<UserDataModel> SavedProfile() {
    // Reads the stored save instead of asking ProfileManager, so it shows what a later launch
    // would find. A failed load and text that does not parse both give nullopt.
    engine::LoadResult saved =
        engine::SaveFileStore::Load(CVGameConfig::SAVE_KEY, "user_data", CVGameConfig::SaveSetting());
    if (saved.status != engine::LoadStatus::Ok)
        return std::nullopt;
    UserDataModel record;
    if (!engine::FromJsonText(saved.value, record))
        return std::nullopt;
    return record;
}

int SavedStars(const UserDataModel& record, int songID) {
    for (const MuiscSongDataModel& song : record.ListMusicData) {
        if (song.SongID == songID)
            return song.HighStar;
    }
    // A song without an entry looks the same as one with no stars, so an expected 3 also proves
    // that the entry was saved.
    return 0;
}

void Click(testsupport::HeadlessRuntime& runtime, engine::GameObject* button) {
    // The click goes through pointer input at the button's centre instead of calling its handler,
    // so the button must be laid out on screen and carry a RectTransform.
    engine::Vector2 at = button->GetComponent<engine::RectTransform>()->ScreenRect().center();
    engine::Input::PushPointer(0, at, engine::PointerAction::Down);
    // Press and release fall in separate frames, so the game sees the pointer held before it is
    // let go.
    runtime.Step();
    engine::Input::PushPointer(0, at, engine::PointerAction::Up);
    runtime.Step();
}

TEST(AppFlowTest, FirstLaunchPlaysTheFirstSongByTouchAndTheNextLaunchPlaysFromHome) {
    testsupport::TempDir device;
    const std::filesystem::path data = device.path() / "data";

    {
        // The block ends this launch, storing its preferences and tearing down its runtime, before
        // the second one is built on the same folder.
        Launch first(data);
        ASSERT_TRUE(first.Reach(SceneID::MainGame, 10)) << "a first launch goes straight to the first song";
        GameManager* gm = GameManager::Instance();
        ASSERT_NE(gm->CurrentSong, nullptr);
        EXPECT_EQ(gm->CurrentSong->ID, 1);
        first.ExpectPlayedWellByTouch(1);
        // A failed ASSERT inside the helper leaves just the helper, so the test has to stop itself
        // here.
        if (HasFatalFailure())
            return;
        first.runtime().StepSeconds(1.0);  // the result screen's save goes out
        std::optional<UserDataModel> saved = SavedProfile();
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(SavedStars(*saved, 1), 3);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::FIRST_TIME_JOIN_GAME, 0), 1);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::LAST_SONG_ID, 0), 1);
    }

    {
        Launch second(data);
        // Preferences and the profile come back from the device.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::FIRST_TIME_JOIN_GAME, 0), 1);
        // The same start from the splash scene now leads to the home screen, where the first
        // launch went to a song.
        ASSERT_TRUE(second.Reach(SceneID::MenuHome, 10));
        EXPECT_EQ(GameManager::Instance()->CurrentSong, nullptr) << "the home path starts no song";
        // Gives the home screen two frames to set up before its list and cells are looked at.
        second.runtime().Step(2);
        EXPECT_EQ(ProfileManager::Instance()->Music_GetStarTaked(1), 3);

        auto* list = engine::FindObjectOfType<UIHomeSongList>();
        auto* view = engine::FindObjectOfType<engine::RecyclingListView>();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(view, nullptr);
        const auto& catalogue = GameManager::Instance()->Music_GetListSong();
        // The daily song is an extra row at index 2, so a catalogue of 10 songs gives 11 rows and
        // the two rows above it keep their places.
        ASSERT_EQ(list->Songs().size(), catalogue.size() + 1) << "the catalogue plus the daily song";
        EXPECT_EQ(list->DailySongIndex(), 2);
        // CellAt counts from 0, so index 2 is the third row.
        engine::GameObject* third = view->CellAt(2);
        ASSERT_NE(third, nullptr);
        EXPECT_NE(third->GetComponent<UISongListItemDailyFree>(), nullptr) << "row 3 is the daily cell";

        // Song 2 (free) from its cell.
        engine::GameObject* row2 = view->CellAt(1);
        ASSERT_NE(row2, nullptr);
        auto* item = row2->GetComponent<TQ_UISongListItem>();
        ASSERT_TRUE(item->SongData().has_value());
        // Index 1 lies above the daily row and so still holds the catalogue's second song.
        ASSERT_EQ(item->SongData()->ID, 2);
        ASSERT_TRUE(item->m_btnPlay->activeSelf()) << "a free song is owned";
        Click(second.runtime(), item->m_btnPlay);
        ASSERT_TRUE(second.Reach(SceneID::MainGame, 10));
        EXPECT_EQ(GameManager::Instance()->CurrentSong->ID, 2);
        second.ExpectPlayedWellByTouch(2);
        if (HasFatalFailure())
            return;
        second.runtime().StepSeconds(1.0);
        std::optional<UserDataModel> saved = SavedProfile();
        ASSERT_TRUE(saved.has_value());
        // Song 1 was not played in this launch, so its stars must have come through the load and
        // the new save.
        EXPECT_EQ(SavedStars(*saved, 1), 3) << "the first launch's result is kept";
        EXPECT_EQ(SavedStars(*saved, 2), 3);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::LAST_SONG_ID, 0), 2);

        // The next song starts from the result screen.
        auto* result = engine::FindObjectOfType<TQ_ResultController>();
        ASSERT_NE(result, nullptr);
        ASSERT_TRUE(result->NextSong().has_value());
        // The id is taken before the click, because starting the song replaces the result screen
        // that offers it.
        const int next = result->NextSong()->ID;
        // The offer must differ from the song just played, or reaching the game scene with the
        // same id would prove nothing.
        ASSERT_NE(next, 2);
        ASSERT_TRUE(ProfileManager::Instance()->IsOwnedSongPremium(*result->NextSong()))
            << "a first three-star result gives the player the first offered song";
        EXPECT_TRUE(result->m_btnNext->activeInHierarchy());
        // Leaves the result screen by a real press, and the song that starts must be the one that
        // was on offer.
        Click(second.runtime(), result->m_btnNext);
        ASSERT_TRUE(second.Reach(SceneID::MainGame, 10));
        EXPECT_EQ(GameManager::Instance()->CurrentSong->ID, next);
    }
}

}  // namespace
