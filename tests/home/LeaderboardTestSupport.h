#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/CVGameConfig.h"
#include "framework/GameDataFilePath.h"
#include "framework/UIPopUpManager.h"
#include "framework/templates/PopupLayer.h"
#include "home/UIPopUpLeaderboard.h"
#include "home/UIPopUpLeaderboardUser.h"
#include "home/templates/LeaderboardPopup.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Record.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/World.h"
#include "platform/storage/SaveFileStore.h"
#include "profile/ProfileManager.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace leaderboardtest {

inline constexpr std::string_view GLOBAL_FILE = GameDataFilePath::LEADERBOARD_CACHED_DATA;
inline constexpr std::string_view LOCAL_FILE = GameDataFilePath::LOCAL_LEADERBOARD_CACHED_DATA;

inline UserLeaderboardData Row(std::string id, int score, int rank = 0) {
    UserLeaderboardData row;
    row.userID = id;
    row.username = "user_" + id;
    row.displayName = "Player " + id;
    row.score = score;
    row.rank = rank;
    row.countryCode = "FR";
    return row;
}

/// A page of `count` rows "p1".. with scores from `top` down by 10, ranked 1.., the own row
/// "me" ranked `myRank` with `myScore`, fetched at `fetchedTime`.
inline LeaderboardData Page(int count, int top, int myRank, int myScore, int64_t fetchedTime) {
    LeaderboardData page;
    for (int i = 0; i < count; ++i)
        page.players.push_back(Row("p" + std::to_string(i + 1), top - 10 * i, i + 1));
    page.currentUser = Row("me", myScore, myRank);
    page.fetchedTime = fetchedTime;
    return page;
}

/// A headless runtime with a loaded profile, the popup layer in a scene of its own, the
/// leaderboard templates and fake services; the wall clock is set by hand.
class LeaderboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        profiletest::EnterHomeScene();
        wall = profiletest::FixWallClock();
        profiletest::WriteSaved(ProfileManager::USER_DATA_FILE, "{}");
        pm = ProfileManager::Instance();
        pm->Initialize();
        RegisterFrameworkTemplates();
        RegisterLeaderboardTemplates();
        popups = BuildPopupLayer();
        runtime.Step();
    }
    void TearDown() override {
        // Nothing may stay held in the fake once the runtime goes.
        while (fakes.gameServer.CompleteFetch(std::nullopt)) {
        }
        runtime.Step();
    }

    int64_t Now() const { return engine::DateTime::Now().ToUnixSeconds(); }
    void SetStars(int stars) { pm->UserData.StarCollected = stars; }

    UIPopUpLeaderboard* Open() {
        popup = popups->CreatePopUp<UIPopUpLeaderboard>(GameDataFilePath::UI_POPUP_LEADERBOARD,
                                                        PopUpAppearType::None, 0.4f, {0, 0, 0}, true, true,
                                                        false);
        runtime.Step();
        return popup;
    }
    void Close() {
        popup->ClosePopUp(false, false);
        runtime.Step();
    }
    static void WriteCache(const LeaderboardData& global, const LeaderboardData& local) {
        profiletest::WriteSaved(GLOBAL_FILE, engine::ToJsonText(global));
        profiletest::WriteSaved(LOCAL_FILE, engine::ToJsonText(local));
    }
    static std::optional<LeaderboardData> Cached(std::string_view file) {
        return profiletest::SavedRecord<LeaderboardData>(file);
    }
    /// Own slot only: loading line on, list hidden, slot shown.
    bool ShowsOwnSlotOnly() const {
        return popup->m_loading->activeSelf() && !popup->m_content->activeSelf() &&
               popup->m_slotMine->gameObject()->activeInHierarchy() && !popup->IsInitTopPlayerCompleted();
    }
    bool ShowsList() const {
        return !popup->m_loading->activeSelf() && popup->m_content->activeInHierarchy() &&
               popup->IsInitTopPlayerCompleted();
    }

    testsupport::FakeServices fakes;
    testsupport::HeadlessRuntime runtime;
    std::shared_ptr<engine::ManualWallClock> wall;
    ProfileManager* pm = nullptr;
    UIPopUpManager* popups = nullptr;
    UIPopUpLeaderboard* popup = nullptr;
};

}  // namespace leaderboardtest
