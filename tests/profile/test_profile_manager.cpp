/*
 * Checks how the profile manager loads, saves and recovers the user record, and how it reports VIP
 * status. A change to UserData reaches disk through a request that starts a 0.2 s interval,
 * through a flush on pause, focus loss or quit, or through the next write that happens to go out,
 * since a write takes the whole record. Tests therefore step a headless runtime by counted frames
 * and read the file back between steps. Files that a test wants loaded must be written before
 * Initialize, which loads once per manager. The load and flush tables build a new runtime for each
 * case.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "framework/CVEventID.h"
#include "framework/CVSceneManager.h"
#include "framework/EventDispatcher.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "profile/ProfileManager.h"
#include "profile/UserProfileDatabase.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace {

namespace fs = std::filesystem;
using profiletest::SavedRecord;
using profiletest::SavedText;
using profiletest::WriteRawSaveFile;
using profiletest::WriteSaved;

constexpr std::string_view USER_DATA = ProfileManager::USER_DATA_FILE;

/// Headless runtime on the home scene with a fresh profile manager. A valid profile with
/// Coin = 0 is saved first unless a test writes its own file before Start().
class ProfileManagerTest : public ::testing::Test {
protected:
    void SetUp() override { profiletest::EnterHomeScene(); }
    // The hook is global and one test's hook captures a local by reference, so leaving it set
    // would let a later write call into a dead stack frame.
    void TearDown() override { engine::files::SetBeforeRenameHookForTesting(nullptr); }
    // Initialize reads the save file, so a test that needs its own file writes it before calling
    // this.
    ProfileManager* Start() {
        pm = ProfileManager::Instance();
        pm->Initialize();
        return pm;
    }
    // Gives the file a known Coin of 0, so SavedCoin keeps returning 0 until the manager's first
    // write lands.
    void StartWithSavedProfile() {
        UserDataModel saved;
        saved.Name = "saved";
        WriteSaved(USER_DATA, engine::ToJsonText(saved));
        Start();
    }
    // Reads the file, not the manager's memory. The -1 for a file that cannot be read keeps that
    // case apart from a saved Coin of 0.
    int SavedCoin() {
        auto saved = SavedRecord<UserDataModel>(USER_DATA);
        return saved ? saved->Coin : -1;
    }
    fs::path SaveDir() {
        return engine::SaveFileStore::PathOf(USER_DATA, CVGameConfig::SaveSetting()).parent_path();
    }
    // rfind with position 0 can match only at the start, which makes it a prefix test. The
    // directory must exist, because directory_iterator throws otherwise.
    std::vector<fs::path> Backups() {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(SaveDir())) {
            if (entry.path().filename().string().rfind("user_data.corrupt-", 0) == 0)
                found.push_back(entry.path());
        }
        return found;
    }

    // Members are destroyed in reverse order, so the log capture ends first and the fakes outlive
    // the runtime.
    testsupport::FakeServices fakes;
    testsupport::HeadlessRuntime runtime;
    testsupport::LogCapture log;
    ProfileManager* pm = nullptr;
};

// 12 frames of 1/60 s are the 0.2 s interval; one more frame absorbs rounding.
constexpr int FRAMES_BEFORE_WRITE = 11;
// Eleven frames are about 0.183 s, before the write is due, and thirteen are about 0.217 s, after
// it.
constexpr int FRAMES_PAST_WRITE = 13;

TEST_F(ProfileManagerTest, RequestsAreThrottledAndTheWriteCarriesTheStateAtWriteTime) {
    StartWithSavedProfile();
    runtime.Step();
    int writes = 0;
    // Each write of the record goes through a temporary file that is renamed over the real one, so
    // counting temporaries with this prefix counts writes and ignores other save files.
    engine::files::SetBeforeRenameHookForTesting([&writes](const fs::path& temp) {
        if (temp.filename().string().rfind("user_data.tmp", 0) == 0)
            ++writes;
    });
    pm->UserData.Coin = 1;
    pm->SaveLocalUserData();  // accepted: written 0.2 s from now
    runtime.Step(6);          // 0.1 s later
    pm->UserData.Coin = 2;
    pm->SaveLocalUserData();  // inside the interval: dropped, but the pending write carries it
    // Five more frames make eleven since the accepted request. Had the dropped request restarted
    // the interval, the write would not be due until frame 18 and the check after frame 13 would
    // fail.
    runtime.Step(FRAMES_BEFORE_WRITE - 6);
    EXPECT_EQ(SavedCoin(), 0) << "nothing is written before 0.2 s have passed";
    pm->UserData.Coin = 3;  // changed with no request at all, still before the write
    runtime.Step(FRAMES_PAST_WRITE - FRAMES_BEFORE_WRITE);
    EXPECT_EQ(SavedCoin(), 3) << "one write, with the record as it is at write time";
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(pm->HasUnsavedChanges());

    pm->UserData.Coin = 4;
    pm->SaveLocalUserData();  // the interval has passed: accepted again
    runtime.Step(FRAMES_PAST_WRITE);
    EXPECT_EQ(SavedCoin(), 4);
}

TEST_F(ProfileManagerTest, ForcedRequestsAreThrottledToo) {
    StartWithSavedProfile();
    runtime.Step();
    pm->UserData.Coin = 1;
    pm->SaveLocalUserData(true);
    runtime.Step(FRAMES_PAST_WRITE);
    EXPECT_EQ(SavedCoin(), 1);
    pm->UserData.Coin = 2;
    pm->SaveLocalUserData(true);
    // Three frames are 0.05 s, well inside the interval of the request for Coin = 2. Forcing a
    // request does not shorten the wait; it only gets past the play scene rule.
    runtime.Step(3);
    pm->UserData.Coin = 5;
    pm->SaveLocalUserData(true);  // dropped by the interval, carried by the pending write
    runtime.Step(FRAMES_PAST_WRITE);
    EXPECT_EQ(SavedCoin(), 5);
}

TEST_F(ProfileManagerTest, APlaySceneDropsOrdinaryRequestsButNotForcedOnes) {
    StartWithSavedProfile();
    // Build index 3 is the play scene and 2 is home.
    engine::World::Get().SwapScene(3);
    runtime.Step();
    pm->UserData.Coin = 1;
    pm->SaveLocalUserData();
    // Thirty frames are 0.5 s, more than twice the interval, so the unchanged file shows a dropped
    // request and not a late one.
    runtime.Step(30);
    EXPECT_EQ(SavedCoin(), 0) << "an ordinary request in the play scene writes nothing";
    EXPECT_TRUE(pm->HasUnsavedChanges());

    pm->UserData.Coin = 2;
    pm->SaveLocalUserData(true);
    runtime.Step(FRAMES_PAST_WRITE);
    EXPECT_EQ(SavedCoin(), 2) << "a forced request writes in the play scene";

    pm->UserData.Coin = 3;
    pm->SaveLocalUserData();  // dropped in the play scene
    engine::World::Get().SwapScene(2);
    runtime.Step();
    // Only Name changes here. Coin = 3 was left in memory by the dropped request, and it is saved
    // too because the write takes the whole record.
    pm->UserData.Name = "home";
    pm->SaveLocalUserData();
    runtime.Step(FRAMES_PAST_WRITE);
    auto saved = SavedRecord<UserDataModel>(USER_DATA);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Coin, 3) << "the dropped change goes out with the next accepted write";
    EXPECT_EQ(saved->Name, "home");
}

TEST_F(ProfileManagerTest, ARequestAtLaunchIsWritten) {
    StartWithSavedProfile();  // game time is still 0
    // No frame may run before the request. If the throttle took 0 as the time of a previous
    // request, a request at time 0 would look 0 s old and be dropped.
    ASSERT_EQ(engine::Time::time(), 0.0f);
    pm->UserData.Coin = 9;
    pm->SaveLocalUserData();
    runtime.Step(FRAMES_PAST_WRITE);
    EXPECT_EQ(SavedCoin(), 9);
}

TEST_F(ProfileManagerTest, WithoutASaveFileANewProfileIsCreatedAndWritten) {
    // The expected ids come from the same table the manager uses, so editing the table does not
    // break the test. Empty lists would leave nothing to pick from, hence the assertions.
    const std::vector<int> freeAvatars = UserProfileDatabase::Instance().FreeAvatarIDs();
    const std::vector<int> freeFrames = UserProfileDatabase::Instance().FreeFrameIDs();
    ASSERT_FALSE(freeAvatars.empty());
    ASSERT_FALSE(freeFrames.empty());
    auto wall = std::make_shared<engine::ManualWallClock>(
        std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} + std::chrono::hours{5});
    // The clock has to be set before Start, because creating the profile stamps FirstTimePlayGame
    // from it.
    engine::Time::SetWallClock(wall);
    Start();
    const UserDataModel& data = pm->UserData;
    EXPECT_EQ(data.Level, 1);
    EXPECT_EQ(data.AvatarUnlocked, freeAvatars) << "a new profile owns the free avatars of the table";
    EXPECT_NE(std::find(freeAvatars.begin(), freeAvatars.end(), data.AvatarID), freeAvatars.end())
        << data.AvatarID;
    EXPECT_NE(std::find(freeFrames.begin(), freeFrames.end(), data.FrameID), freeFrames.end())
        << data.FrameID;
    EXPECT_EQ(data.FirstTimePlayGame, "2026-03-04 05:00:00");
    // The test makes no save request of its own, so a file appearing here shows that creating the
    // profile requested one.
    runtime.Step(FRAMES_PAST_WRITE);
    auto saved = SavedRecord<UserDataModel>(USER_DATA);
    ASSERT_TRUE(saved) << "the new profile is written at once";
    EXPECT_EQ(*saved, data);
    EXPECT_TRUE(Backups().empty());
}

/// One runtime per table row: the home (2) and play (3) scenes registered, `scene` active.
void BootScenes(int scene) {
    // Scenes are registered before the swap, with empty build functions because these tests depend
    // only on which build index is active.
    engine::SceneManager::Register(2, "MenuHome", [] {});
    engine::SceneManager::Register(3, "MainGame", [] {});
    engine::World::Get().SwapScene(scene);
}

// Does the work of the fixture's Backups for tests that run without the fixture; the directory is
// passed in because each case has its own runtime.
std::vector<fs::path> BackupsIn(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("user_data.corrupt-", 0) == 0)
            found.push_back(entry.path());
    }
    return found;
}

// Fixture-free counterpart of SavedCoin, with the same -1 when no record can be read.
int SavedCoinOf() {
    auto saved = SavedRecord<UserDataModel>(USER_DATA);
    return saved ? saved->Coin : -1;
}

TEST(ProfileManagerLoad, AnUnreadableSaveFileIsMovedAsideWithItsBytesAndANewProfileStarts) {
    struct Case {
        const char* name;
        std::function<void()> write;
    };
    // The first three cases spoil the stored file itself. The last two are sealed correctly but
    // hold the wrong content: an array where an object is needed, and an object with no closing
    // brace. All five must end in the same recovery.
    const std::vector<Case> cases = {
        {"not a save file", [] { WriteRawSaveFile(USER_DATA, std::string("garbage\x01\x02 bytes", 15)); }},
        {"sealed with another password",
         [] {
             // Starting from the normal settings and changing only the password keeps the path the
             // same, so the file lies where the manager will look for it.
             engine::SaveSettings other = CVGameConfig::SaveSetting();
             other.password = "someone else";
             engine::SaveFileStore::Save(CVGameConfig::SAVE_KEY, "{\"Coin\":50}", USER_DATA, other);
         }},
        {"a sealed byte altered",
         [] {
             WriteSaved(USER_DATA, "{\"Coin\":50}");
             const fs::path path = engine::SaveFileStore::PathOf(USER_DATA, CVGameConfig::SaveSetting());
             std::string bytes = engine::files::ReadFile(path).value_or("");
             // Keeps the index size - 5 in range. A fatal assertion inside this lambda leaves only
             // the lambda, not the whole test.
             ASSERT_GT(bytes.size(), 8u);
             // XOR with 0x40 flips one bit, so the byte is certain to differ from what was sealed,
             // whatever its value was.
             bytes[bytes.size() - 5] = static_cast<char>(bytes[bytes.size() - 5] ^ 0x40);
             WriteRawSaveFile(USER_DATA, bytes);
         }},
        {"a value that is not a profile document", [] { WriteSaved(USER_DATA, "[1, 2, 3]"); }},
        {"a value that is not JSON", [] { WriteSaved(USER_DATA, "{\"Coin\": 5"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case relies on a new runtime for a new manager and an empty save folder. Initialize
        // does nothing on a manager that has already run it, and leftover backups would spoil the
        // count of exactly one.
        testsupport::HeadlessRuntime local;
        testsupport::LogCapture caseLog;
        BootScenes(2);
        c.write();
        const fs::path original = engine::SaveFileStore::PathOf(USER_DATA, CVGameConfig::SaveSetting());
        // Read before Initialize, because loading moves this file away and its bytes are compared
        // with the backup later.
        const std::optional<std::string> bytes = engine::files::ReadFile(original);
        ASSERT_TRUE(bytes);

        ProfileManager* manager = ProfileManager::Instance();
        manager->Initialize();
        EXPECT_EQ(manager->UserData.Coin, 0) << "a fresh profile";
        EXPECT_FALSE(manager->UserData.FirstTimePlayGame.empty());
        std::vector<fs::path> backups = BackupsIn(original.parent_path());
        ASSERT_EQ(backups.size(), 1u);
        // The name ends in eight digits, a hyphen and six digits, for example
        // user_data.corrupt-20260304-050000.
        EXPECT_TRUE(
            std::regex_match(backups[0].filename().string(), std::regex(R"(user_data\.corrupt-\d{8}-\d{6})")))
            << backups[0];
        EXPECT_EQ(engine::files::ReadFile(backups[0]), bytes) << "the original bytes are kept";
        EXPECT_TRUE(caseLog.Contains("kept it as", engine::LogLevel::Warning));

        local.Step(FRAMES_PAST_WRITE);
        // The file can be read again under the normal settings, and its first-start time ties it
        // to the profile now in memory.
        auto saved = SavedRecord<UserDataModel>(USER_DATA);
        ASSERT_TRUE(saved) << "the new profile is saved in place of the moved file";
        EXPECT_EQ(saved->FirstTimePlayGame, manager->UserData.FirstTimePlayGame);
    }
}

TEST_F(ProfileManagerTest, MissingAndWrongTypedKeysKeepTheirDefaultsAndTheRestLoads) {
    // Each key is judged alone. Coin loads as 12, the text in Level is ignored with a warning, the
    // "two" inside the list is skipped while 1 and 3 stay, and the unknown key does no harm.
    WriteSaved(USER_DATA,
               R"({"Coin": 12, "Level": "high", "AvatarUnlocked": [1, "two", 3], "Unknown": true})");
    Start();
    EXPECT_EQ(pm->UserData.Coin, 12);
    EXPECT_EQ(pm->UserData.Level, 1);
    // -1 is the plain default. A newly created profile would hold one of the free avatar ids, so
    // this also shows that the load did not fall back to creating one.
    EXPECT_EQ(pm->UserData.AvatarID, -1);
    EXPECT_EQ(pm->UserData.AvatarUnlocked, (std::vector<int>{1, 3}));
    EXPECT_TRUE(log.Contains("Level", engine::LogLevel::Warning));
    EXPECT_TRUE(Backups().empty()) << "a readable document is not treated as corrupt";
}

TEST_F(ProfileManagerTest, AFailedWriteKeepsThePreviousFileAndTheNextRequestWritesAgain) {
    StartWithSavedProfile();
    runtime.Step();
    // Deleting the temporary file just before the rename makes the rename fail, which stands for a
    // write that breaks off at its last step.
    engine::files::SetBeforeRenameHookForTesting([](const fs::path& temp) { fs::remove(temp); });
    pm->UserData.Coin = 1;
    pm->SaveLocalUserData();
    runtime.Step(FRAMES_PAST_WRITE);
    EXPECT_EQ(SavedCoin(), 0) << "the previous file is intact";
    // The change stays marked as unsaved after the failure, so a later request or flush still has
    // something to write.
    EXPECT_TRUE(pm->HasUnsavedChanges());
    EXPECT_TRUE(log.Contains("could not be saved", engine::LogLevel::Error));

    // With the hook gone, one ordinary request is enough; Coin is not set again because the value
    // is still in memory.
    engine::files::SetBeforeRenameHookForTesting(nullptr);
    pm->SaveLocalUserData();
    runtime.Step(FRAMES_PAST_WRITE);
    EXPECT_EQ(SavedCoin(), 1);
    EXPECT_FALSE(pm->HasUnsavedChanges());
}

TEST(ProfileManagerFlush, APendingOrDroppedChangeIsWrittenOnPauseFocusLossAndQuit) {
    struct Case {
        const char* name;
        bool inPlayScene;
        std::function<void()> send;
    };
    // In the first three cases a write is pending when the event arrives. In the play scene the
    // ordinary request was dropped, so the flush has to go by the unsaved state and not by a
    // pending write.
    const std::vector<Case> cases = {
        {"pause", false, [] { engine::Engine::SendApplicationPause(true); }},
        {"focus lost", false, [] { engine::Engine::SendApplicationFocus(false); }},
        {"quit", false, [] { engine::World::Get().BroadcastQuit(); }},
        {"pause in the play scene", true, [] { engine::Engine::SendApplicationPause(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::HeadlessRuntime local;
        BootScenes(c.inPlayScene ? 3 : 2);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, c.inPlayScene ? 3 : 2);
        WriteSaved(USER_DATA, engine::ToJsonText(UserDataModel{}));
        ProfileManager* manager = ProfileManager::Instance();
        manager->Initialize();
        local.Step();
        manager->UserData.Coin = 7;
        manager->SaveLocalUserData();
        // One frame is far less than 0.2 s, so the file must still hold 0. This shows that the
        // event below, and not the timer, causes the write.
        local.Step();
        ASSERT_EQ(SavedCoinOf(), 0);
        c.send();
        EXPECT_EQ(SavedCoinOf(), 7) << "written without waiting";
        EXPECT_FALSE(manager->HasUnsavedChanges());
        // Running past the original due time shows that whatever was still scheduled does not
        // overwrite the flushed record with something older.
        local.Step(FRAMES_PAST_WRITE);
        EXPECT_EQ(SavedCoinOf(), 7);
    }
}

TEST_F(ProfileManagerTest, ARequestAfterAnEarlyFlushIsWrittenWhenTheIntervalEnds) {
    StartWithSavedProfile();
    runtime.Step();
    pm->UserData.Coin = 1;
    pm->SaveLocalUserData();
    runtime.Step(3);
    engine::Engine::SendApplicationPause(true);
    ASSERT_EQ(SavedCoin(), 1);
    runtime.Step(3);
    pm->UserData.Coin = 8;
    pm->SaveLocalUserData();  // within the interval of the first request: not accepted
    // The first request came at frame 0, the flush at 3 and this request at 6; five more frames
    // reach 11. The flush must neither reopen the interval nor cancel the write due at its end, or
    // Coin = 8 would go out too early or be left in memory.
    runtime.Step(FRAMES_BEFORE_WRITE - 6);
    EXPECT_EQ(SavedCoin(), 1) << "at most one write per interval";
    runtime.Step(FRAMES_PAST_WRITE - FRAMES_BEFORE_WRITE);
    EXPECT_EQ(SavedCoin(), 8) << "the change is not left behind";
}

TEST_F(ProfileManagerTest, SyncDataReplacesTheRecordSavesAndReloadsWhenAsked) {
    // The game reload goes home through the loading scene.
    engine::SceneManager::Register(SceneID::LoadingScene, "LoadingScene", [] {});
    CVSceneManager* scenes = CVSceneManager::Instance();
    StartWithSavedProfile();
    runtime.Step();
    UserDataModel synced;
    synced.Coin = 40;
    // The record is replaced as a whole and the save is requested by SyncData itself, since the
    // test makes no request.
    pm->SyncData(synced, false);
    EXPECT_NE(scenes->NewTargetScene, SceneID::MenuHome) << "no reload asked";
    runtime.Step(FRAMES_PAST_WRITE);
    EXPECT_EQ(SavedCoin(), 40);
    pm->OnSignOutFirebase();
    // The target is home, but one frame later the loading scene is the active one, because the
    // reload passes through it. It is registered above for that reason.
    EXPECT_EQ(scenes->NewTargetScene, SceneID::MenuHome);
    runtime.Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, SceneID::LoadingScene);
    // Signing out leaves a record of pure defaults, not a newly created profile with free avatars.
    EXPECT_EQ(pm->UserData, UserDataModel{});
}

TEST_F(ProfileManagerTest, ResumingOrRegainingFocusWritesNothingEarly) {
    StartWithSavedProfile();
    runtime.Step();
    pm->UserData.Coin = 7;
    pm->SaveLocalUserData();
    // These are the opposite flags to those in the flush table: false for pause and true for focus
    // mean the game is coming back, so the pending write keeps its normal time.
    engine::Engine::SendApplicationPause(false);
    engine::Engine::SendApplicationFocus(true);
    EXPECT_EQ(SavedCoin(), 0);
    runtime.Step(FRAMES_PAST_WRITE);
    EXPECT_EQ(SavedCoin(), 7);
}

// Sets every key that the key order test lists, so that a field lost in saving or loading shows up
// as a difference. A field added to the record needs a value here that differs from its default,
// or its loss would go unnoticed.
UserDataModel FilledProfile() {
    UserDataModel d;
    d.EventSeasonId = "winter";
    d.EventSeasonEndTime = "2026-12-31 23:59:59";
    d.EventSeasonAdsRewardCount = 3;
    d.ListEventSeasonIdExpired = {"autumn"};
    d.ListEventSeasonIdTaked = {"summer", "spring"};
    d.IsTutorialSongPlaying = true;
    d.IsTutorialSongCompleted = true;
    d.AvatarID = 4;
    d.FrameID = 6;
    d.AvatarUnlocked = {1, 4};
    d.FrameUnlocked = {2, 6};
    d.NewAvatarUnlocked = {4};
    d.NewFrameUnlocked = {6};
    d.StarCollected = 17;
    d.ListMusicData = {{1, 900, 3}, {5, 120, 1}};
    d.ListThemeUnlocked = {0, 2};
    d.ListSongAlbumUnlocking = {{2, 1}};
    d.IndexShowAlbumPoster = 2;
    d.CandyCollected = 8;
    d.XMasRarities = {Rarity::Epic, Rarity::Common};
    d.XMasEndTime = "2026-01-05 00:00:00";
    d.BattleScoreAmateur = 10;
    d.BattleScoreSuperStar = 30;
    d.BattleScoreProfessional = 20;
    d.TotalMatch = 5;
    d.TotalPoint = 60;
    d.CountOnlineWin = 2;
    d.BattleMode = BattleMode::SuperStar;
    d.CountMatchingFailed = 1;
    d.TotalBotMatch = 3;
    d.CountWinBot = 2;
    d.PremiumType = UserPremiumType::Gold;
    d.FirstTimePlayGame = "2026-01-01 10:00:00";
    d.LastTimePlay = "2026-01-02 10:00:00";
    d.DaysPlayed = 2;
    // This value needs seventeen significant digits, so writing it with fewer would break the
    // exact comparison after loading.
    d.LTVCurrent = 0.30000001192092896;
    d.D0_AdsCount = 1;
    d.D7_AdsCount = 4;
    d.D7_LevelStartCount = 9;
    d.Level = 3;
    d.ID = "u-1";
    d.FacebookID = "fb-1";
    // The quotes and the non-ASCII letter check that text is escaped and decoded without loss.
    d.Name = "Ana \"quoted\" \u00e9";
    d.IsSubscription = true;
    d.Coin = 250;
    d.ListIAPPurchased = {"remove_ads"};
    d.ListSongOwned = {4, 7};
    d.ListSongFavorited = {1};
    d.IsRemoveAds = true;
    d.IsRated = true;
    d.CountShowRate = 1;
    d.ListHighScore = {{3, 50, 2}};
    // These two fields hold JSON as plain text. They must come back as the same strings, not as
    // nested objects.
    d.AchievementUserValue = R"({"a":1})";
    d.AchievementPropertiesValue = R"([1,2])";
    return d;
}

TEST_F(ProfileManagerTest, TheWholeRecordSurvivesASaveAndALoad) {
    StartWithSavedProfile();
    const UserDataModel filled = FilledProfile();
    ASSERT_NE(filled, UserDataModel{});
    pm->UserData = filled;
    pm->SaveLocalUserData(true);
    runtime.Step(FRAMES_PAST_WRITE);
    // Memory is emptied first, so the equality below can come only from the file. LoadUserData is
    // called directly because a second Initialize would return at once.
    pm->UserData = UserDataModel{};
    pm->LoadUserData();
    EXPECT_EQ(pm->UserData, filled);
}

TEST_F(ProfileManagerTest, TheDocumentKeysAreTheFieldNamesInOrder) {
    // The keys are the saved format. Since an absent key keeps its default on loading, renaming
    // one would silently reset that value for existing saves.
    const std::vector<std::string> expected = {"EventSeasonId",
                                               "EventSeasonEndTime",
                                               "EventSeasonAdsRewardCount",
                                               "ListEventSeasonIdExpired",
                                               "ListEventSeasonIdTaked",
                                               "IsTutorialSongPlaying",
                                               "IsTutorialSongCompleted",
                                               "AvatarID",
                                               "FrameID",
                                               "AvatarUnlocked",
                                               "FrameUnlocked",
                                               "NewAvatarUnlocked",
                                               "NewFrameUnlocked",
                                               "StarCollected",
                                               "ListMusicData",
                                               "ListThemeUnlocked",
                                               "ListSongAlbumUnlocking",
                                               "IndexShowAlbumPoster",
                                               "CandyCollected",
                                               "XMasRarities",
                                               "XMasEndTime",
                                               "BattleScoreAmateur",
                                               "BattleScoreSuperStar",
                                               "BattleScoreProfessional",
                                               "TotalMatch",
                                               "TotalPoint",
                                               "CountOnlineWin",
                                               "BattleMode",
                                               "CountMatchingFailed",
                                               "TotalBotMatch",
                                               "CountWinBot",
                                               "PremiumType",
                                               "FirstTimePlayGame",
                                               "LastTimePlay",
                                               "DaysPlayed",
                                               "LTVCurrent",
                                               "D0_AdsCount",
                                               "D7_AdsCount",
                                               "D7_LevelStartCount",
                                               "Level",
                                               "ID",
                                               "FacebookID",
                                               "Name",
                                               "IsSubscription",
                                               "Coin",
                                               "ListIAPPurchased",
                                               "ListSongOwned",
                                               "ListSongFavorited",
                                               "IsRemoveAds",
                                               "IsRated",
                                               "CountShowRate",
                                               "ListHighScore",
                                               "AchievementUserValue",
                                               "AchievementPropertiesValue"};
    // ordered_json keeps insertion order, which the comparison needs; the library's default json
    // type would sort the keys.
    const nlohmann::ordered_json document = engine::ToJson(FilledProfile());
    std::vector<std::string> keys;
    for (auto it = document.begin(); it != document.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(document["ListMusicData"][0].dump(), R"({"SongID":1,"HighScore":900,"HighStar":3})");
    // Enums are stored as numbers, so renumbering BattleMode would change what existing saves
    // mean.
    EXPECT_EQ(document["BattleMode"], 2);
    // An empty list is written as [] and not as null.
    EXPECT_EQ(engine::ToJson(UserDataModel{})["ListSongOwned"].dump(), "[]");
}

/// A purchase facade with a settable subscription flag.
struct FakePurchases : services::IPurchases {
    bool IsSubscription() const override { return subscribed; }
    bool subscribed = false;
};

/// A game server with scripted account metadata that records the VIP flags sent.
struct VipGameServer : testsupport::FakeGameServerService {
    // Replaces the base fake's answer with a map the test can set; left empty, it stands for an
    // account with no metadata.
    std::map<std::string, std::string> GetUserMetadata() const override { return metadata; }
    // Keeps the flags in call order, so a test sees both the values sent and how often they were
    // sent.
    void UpdateVIPStatus(int isVIP) override { vipSent.push_back(isVIP); }
    std::map<std::string, std::string> metadata;
    std::vector<int> vipSent;
};

TEST_F(ProfileManagerTest, VIPListenersFollowEnableAndDisable) {
    FakePurchases purchases;
    VipGameServer server;
    // The scoped registrations are declared after the fakes they refer to, so they end before
    // those fakes are destroyed.
    services::ScopedService<services::IPurchases> purchaseService(purchases);
    services::ScopedService<services::IGameServer> serverService(server);
    StartWithSavedProfile();
    auto post = [](CVEventID id) { EventDispatcher::Instance()->PostEvent(id); };

    // The order matters: the first event copies the subscription into the record, and the second
    // derives the flag from the record. Posted the other way round, the server would be sent 0.
    purchases.subscribed = true;
    post(CVEventID::VIPUpdateStatus);
    EXPECT_TRUE(pm->UserData.IsSubscription) << "event 11 copies the purchase facade's flag";
    post(CVEventID::VIPStatusChanged);
    EXPECT_EQ(server.vipSent, (std::vector<int>{1})) << "event 12 sends the VIP flag";

    pm->SetEnabled(false);
    purchases.subscribed = false;
    post(CVEventID::VIPUpdateStatus);
    post(CVEventID::VIPStatusChanged);
    EXPECT_TRUE(pm->UserData.IsSubscription) << "no listener while disabled";
    EXPECT_EQ(server.vipSent.size(), 1u);

    // The extra off and on exposes listeners that pile up or are not removed. The fake's metadata
    // never gains an is_vip entry, so each call sends a flag, and a second listener would give {1,
    // 0, 0}.
    pm->SetEnabled(true);
    pm->SetEnabled(false);
    pm->SetEnabled(true);
    post(CVEventID::VIPUpdateStatus);
    EXPECT_FALSE(pm->UserData.IsSubscription);
    post(CVEventID::VIPStatusChanged);
    EXPECT_EQ(server.vipSent, (std::vector<int>{1, 0})) << "exactly one listener after re-enabling";
}

TEST_F(ProfileManagerTest, TheVIPFlagIsSentOnlyWhenTheAccountMetadataDiffers) {
    VipGameServer server;
    services::ScopedService<services::IGameServer> serverService(server);
    StartWithSavedProfile();
    struct Row {
        const char* name;
        bool subscribed;
        UserPremiumType tier;
        std::map<std::string, std::string> metadata;
        std::vector<int> sent;
    };
    using T = UserPremiumType;
    // The wanted flag is 1 for a subscriber or for the Silver or Gold tier, otherwise 0, and it is
    // sent only if it differs from is_vip read as a number. Silver against "0" sends 1; no tier
    // against "yes", read as 0, sends nothing. With no is_vip entry there is nothing to compare,
    // so the flag is sent even when it is 0.
    const std::vector<Row> rows = {
        {"no account metadata", false, T::None, {}, {0}},
        {"no is_vip member", false, T::Gold, {{"avatar_id", "3"}}, {1}},
        {"subscriber already VIP", true, T::None, {{"is_vip", "1"}}, {}},
        {"Silver tier not yet VIP", false, T::Silver, {{"is_vip", "0"}}, {1}},
        {"VIP no longer", false, T::None, {{"is_vip", "1"}}, {0}},
        {"an empty text counts as 0", false, T::None, {{"is_vip", ""}}, {}},
        {"a text that is not a number reads as 0", false, T::None, {{"is_vip", "yes"}}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One server serves all rows, so what the previous row sent is cleared before the next
        // call.
        server.vipSent.clear();
        server.metadata = row.metadata;
        pm->UserData.IsSubscription = row.subscribed;
        pm->UserData.PremiumType = row.tier;
        pm->Nakama_UpdateVIPStatus();
        EXPECT_EQ(server.vipSent, row.sent);
    }
}

TEST_F(ProfileManagerTest, TutorialFlagsSaveOnlyWhenTheyChange) {
    StartWithSavedProfile();
    runtime.Step();
    // False is already the loaded value, so the setter must leave the record without unsaved
    // changes.
    pm->SetIsTutorialSongPlaying(false);  // same value
    EXPECT_FALSE(pm->HasUnsavedChanges());
    pm->SetIsTutorialSongPlaying(true);
    EXPECT_TRUE(pm->HasUnsavedChanges());
    // Lets the tutorial write finish and clear the unsaved state; otherwise the last check could
    // not tell whether the achievement text had requested a save.
    runtime.Step(FRAMES_PAST_WRITE);
    auto saved = SavedRecord<UserDataModel>(USER_DATA);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->IsTutorialSongPlaying);
    // The text changes in memory only and reaches disk with the next write made for another
    // reason.
    pm->SetAchievementUserValue("{\"x\":1}");
    EXPECT_EQ(pm->AchievementUserValue(), "{\"x\":1}");
    EXPECT_FALSE(pm->HasUnsavedChanges()) << "achievement texts do not request a save";
}

}  // namespace
