#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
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
#include "tests/support/LeaderboardPages.h"
#include "tests/support/LoadedProfileTest.h"

namespace leaderboardtest {

inline constexpr std::string_view GLOBAL_FILE = GameDataFilePath::LEADERBOARD_CACHED_DATA;
inline constexpr std::string_view LOCAL_FILE = GameDataFilePath::LOCAL_LEADERBOARD_CACHED_DATA;

using leaderboardpages::Ids;
using leaderboardpages::Page;
using leaderboardpages::Row;

/// A ranking popup `Popup`, made from the template at `path`, over a loaded profile: the popup
/// layer in a scene of its own with the framework templates and those `registerTemplates`
/// adds. Every fetch the fake game server still holds is answered with a failure before the
/// runtime goes.
template <class Popup>
class RankingPopupTest : public testsupport::LoadedProfileTest {
protected:
    RankingPopupTest(std::string_view path, void (*registerTemplates)(), bool hasBlackBG)
        : m_path(path), m_registerTemplates(registerTemplates), m_hasBlackBG(hasBlackBG) {}

    void SetUp() override {
        LoadedProfileTest::SetUp();
        RegisterFrameworkTemplates();
        m_registerTemplates();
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

    Popup* Open() {
        popup = popups->CreatePopUp<Popup>(m_path, PopUpAppearType::None, 0.4f, {0, 0, 0}, true, m_hasBlackBG,
                                           false);
        runtime.Step();
        return popup;
    }
    void Close() {
        popup->ClosePopUp(false, false);
        runtime.Step();
    }

    UIPopUpManager* popups = nullptr;
    Popup* popup = nullptr;

private:
    std::string_view m_path;
    void (*m_registerTemplates)();
    bool m_hasBlackBG;
};

/// The leaderboard popup over a loaded profile; the wall clock is set by hand.
class LeaderboardTest : public RankingPopupTest<UIPopUpLeaderboard> {
protected:
    LeaderboardTest() : RankingPopupTest(GameDataFilePath::UI_POPUP_LEADERBOARD, RegisterLeaderboardTemplates, true) {}

    void SetStars(int stars) { pm->UserData.StarCollected = stars; }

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
};

}  // namespace leaderboardtest
