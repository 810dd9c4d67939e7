/*
 * Drives a started profile manager through purchases, subscription, premium tier, coins, prompts
 * and first-week counting, and checks what it stores, what it asks to save and what it tells the
 * rest of the game. The fixture puts banner calls and numbered events into one shared log, so a
 * test can compare their order across both sources. Some changes act at once, while subscription
 * changes go through the main-thread queue and show up after the runtime is stepped. Day-based
 * rules run on a wall clock that moves when a test advances it. Tests often write the record
 * directly to set a starting point without events or save requests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/CVEventID.h"
#include "framework/CVGameConfig.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/EventDispatcher.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace {

using namespace std::chrono_literals;
using profiletest::SaveRequest;
using profiletest::SaveRequestOf;

/// Ads that also note each banner call, in order, in a shared call log.
class RecordingAds : public testsupport::FakeAds {
public:
    // Keeps a reference, so the vector has to outlive this object.
    explicit RecordingAds(std::vector<std::string>& calls) : m_calls(calls) {}
    void HideBanner() override {
        // The base fake runs first, so its own bookkeeping still happens before the call is noted.
        FakeAds::HideBanner();
        m_calls.push_back("hide banner");
    }
    void DestroyBannerCollapsible() override {
        FakeAds::DestroyBannerCollapsible();
        m_calls.push_back("destroy collapsible");
    }

private:
    std::vector<std::string>& m_calls;
};

/// A started profile manager on the home scene, a wall clock at 2026-05-10 12:00, and a log of
/// the numbered events and ad-facade calls it makes.
class ProfilePaidTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The home scene comes before the manager starts because ordinary save requests are
        // dropped while the play scene is active.
        profiletest::EnterHomeScene();
        wall = profiletest::FixWallClock();
        pm = ProfileManager::Instance();
        pm->Initialize();
        runtime.Step();
        // Without this flush the new profile's own save would still be waiting, and the tests that
        // expect no unsaved changes would fail.
        pm->FlushPendingSave();  // the new profile's first write
        for (CVEventID id :
             {CVEventID::VIPStatusChanged, CVEventID::AdsStatusChange, CVEventID::CoinChanged}) {
            // Listening starts after the start-up step and flush, so events from loading stay out
            // of the log. The id is captured by value because the loop variable is gone by the
            // time a listener runs.
            tokens.push_back(EventDispatcher::Instance()->RegisterListener(id, [this, id](const EventParam&) {
                calls.push_back("event " + std::to_string(static_cast<int>(id)));
            }));
        }
    }
    void TearDown() override {
        // The listeners capture this fixture, so they must be removed before it is destroyed; the
        // check avoids asking for a dispatcher that is already gone.
        if (EventDispatcher::HasInstance()) {
            for (ListenerToken& token : tokens)
                EventDispatcher::Instance()->RemoveListener(token);
        }
    }
    SaveRequest SaveOf(const std::function<void()>& op) { return SaveRequestOf(runtime, *pm, op); }
    // Counts back from the fixed wall clock, so it gives a meaningful date once SetUp has run.
    // With the clock at 10 May, DaysAgo(2) is the stored text for 8 May at 12:00.
    static std::string DaysAgo(int days) { return engine::DateTime::Now().AddDays(-days).ToStorageText(); }

    // Declared ahead of the ads fake that refers to it. Members are destroyed in reverse order, so
    // the log is still there when the ads fake goes.
    std::vector<std::string> calls;
    testsupport::FakeServices fakes;
    RecordingAds ads{calls};
    services::ScopedService<services::IAds> adsService{ads};
    // Placed after the fakes so that it is torn down before them, and anything the runtime does
    // while shutting down still finds its services.
    testsupport::HeadlessRuntime runtime;
    std::shared_ptr<engine::ManualWallClock> wall;
    ProfileManager* pm = nullptr;
    std::vector<ListenerToken> tokens;
};

// Each row goes through three writes: the value already held, a new value, then that new value
// again. The first and third must request nothing, which pins the comparison to the stored value
// and not to the number of calls.
TEST_F(ProfilePaidTest, SettersStoreOnlyADifferentValueThenRequestTheirSave) {
    struct Row {
        const char* name;
        std::function<void()> setSame;
        std::function<void()> setNew;
        std::function<bool()> stored;
        SaveRequest expected;
    };
    // The literal same values, false and None, rely on a fresh profile holding those defaults.
    // PremiumType is the one row that expects a forced save; the other six are ordinary.
    const std::vector<Row> rows = {
        {"Name", [&] { pm->SetName(pm->Name()); }, [&] { pm->SetName("Mira"); },
         [&] { return pm->UserData.Name == "Mira"; }, SaveRequest::Ordinary},
        {"IsRated", [&] { pm->SetIsRated(false); }, [&] { pm->SetIsRated(true); },
         [&] { return pm->UserData.IsRated; }, SaveRequest::Ordinary},
        {"IsSubscription", [&] { pm->SetIsSubscription(false); }, [&] { pm->SetIsSubscription(true); },
         [&] { return pm->UserData.IsSubscription; }, SaveRequest::Ordinary},
        {"PremiumType", [&] { pm->SetPremiumType(UserPremiumType::None); },
         [&] { pm->SetPremiumType(UserPremiumType::Gold); },
         [&] { return pm->UserData.PremiumType == UserPremiumType::Gold; }, SaveRequest::Forced},
        {"Coin", [&] { pm->SetCoin(pm->Coin()); }, [&] { pm->SetCoin(7); },
         [&] { return pm->UserData.Coin == 7; }, SaveRequest::Ordinary},
        {"AvatarID", [&] { pm->SetAvatarID(pm->AvatarID()); }, [&] { pm->SetAvatarID(4); },
         [&] { return pm->UserData.AvatarID == 4; }, SaveRequest::Ordinary},
        {"FrameID", [&] { pm->SetFrameID(pm->FrameID()); }, [&] { pm->SetFrameID(5); },
         [&] { return pm->UserData.FrameID == 5; }, SaveRequest::Ordinary},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SaveOf(row.setSame), SaveRequest::None) << "the same value requests nothing";
        // Kept in a variable so the failure message can print the kind of request by name.
        const SaveRequest kind = SaveOf(row.setNew);
        EXPECT_EQ(kind, row.expected) << profiletest::ToString(kind);
        EXPECT_TRUE(row.stored());
        // The same lambda is now a write of the current value, so it takes the no-change path.
        EXPECT_EQ(SaveOf(row.setNew), SaveRequest::None) << "writing it again requests nothing";
    }
    // Reading the file back shows that the requests led to a write and that values set by
    // different rows ended up in one record.
    auto saved = profiletest::SavedRecord<UserDataModel>(ProfileManager::USER_DATA_FILE);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Name, "Mira");
    EXPECT_EQ(saved->Coin, 7);
    EXPECT_EQ(saved->PremiumType, UserPremiumType::Gold);
}

// In the log, event 12 is the VIP status event, event 5 the ads status event and event 19 the coin
// event, as the tests that trigger each one alone show.
TEST_F(ProfilePaidTest, SubscriptionEventsAndBannerCallsRunFromTheMainThreadQueue) {
    pm->SetIsSubscription(true);
    EXPECT_TRUE(calls.empty()) << "nothing runs before the queue is drained";
    runtime.Step();
    // The whole vector is compared, so this fixes both the order, banner calls ahead of events,
    // and the absence of further entries.
    EXPECT_EQ(calls, (std::vector<std::string>{"hide banner", "destroy collapsible", "event 12", "event 5"}));
    EXPECT_TRUE(pm->IsRemoveAds()) << "a subscriber sees no ads";

    calls.clear();
    pm->SetIsSubscription(true);
    runtime.Step();
    EXPECT_TRUE(calls.empty()) << "the same value queues nothing";

    // Ending a subscription still posts both events, so listeners can refresh, but there is no
    // banner left to take down.
    pm->SetIsSubscription(false);
    runtime.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"event 12", "event 5"})) << "no banner calls when it ends";
    EXPECT_FALSE(pm->IsRemoveAds());
}

TEST_F(ProfilePaidTest, ASubscriptionChangeFromAnotherThreadIsAppliedOnTheMainThread) {
    std::thread callback([this] { pm->SetIsSubscription(true); });
    // Joining first makes the checks below run after the setter has returned on the other thread;
    // otherwise they could pass merely because the call had not happened yet.
    callback.join();
    EXPECT_FALSE(pm->UserData.IsSubscription) << "the record is only touched on the main thread";
    EXPECT_FALSE(pm->HasUnsavedChanges());
    // This step applies the change to the record and requests the save, whose write is still
    // waiting afterwards.
    runtime.Step();
    EXPECT_TRUE(pm->UserData.IsSubscription);
    EXPECT_TRUE(pm->HasUnsavedChanges()) << "its save was requested";
    // The applied change queues its banner calls and events in turn, so the log is compared after
    // a second step.
    runtime.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"hide banner", "destroy collapsible", "event 12", "event 5"}));
}

// Unlike the subscription setter, this one acts within the call: the log is checked with no step
// in between.
TEST_F(ProfilePaidTest, PremiumTierDrivesRemoveAdsAndPostsTheVIPEvent) {
    struct Row {
        UserPremiumType tier;
        bool removeAds;
        bool premium;
        bool gold;
    };
    // Row order matters because the tier carries over. The profile starts at None, so the rows
    // walk None to Silver to Gold to None and each one is a real change; starting with None would
    // log nothing.
    const std::vector<Row> rows = {{UserPremiumType::Silver, true, true, false},
                                   {UserPremiumType::Gold, true, true, true},
                                   {UserPremiumType::None, false, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.tier));
        calls.clear();
        pm->SetPremiumType(row.tier);
        EXPECT_EQ(pm->UserData.IsRemoveAds, row.removeAds);
        EXPECT_EQ(pm->IsRemoveAds(), row.removeAds);
        EXPECT_EQ(pm->IsUserPremium(), row.premium);
        EXPECT_EQ(pm->IsUserPremiumGold(), row.gold);
        // The banner is hidden on every change of tier, even on the way back to None, and no
        // collapsible banner is destroyed.
        EXPECT_EQ(calls, (std::vector<std::string>{"hide banner", "event 12"}));
    }
    calls.clear();
    pm->SetPremiumType(UserPremiumType::None);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ProfilePaidTest, ChangeRemoveAdsStatusSavesAsAskedAndPostsTheAdsEvent) {
    // The first argument is the new status and the second asks for a forced save.
    EXPECT_EQ(SaveOf([&] { pm->ChangeRemoveAdsStatus(true, true); }), SaveRequest::Forced);
    EXPECT_TRUE(pm->IsRemoveAds());
    // Here the event comes ahead of the banner calls, the reverse of the subscription order.
    EXPECT_EQ(calls, (std::vector<std::string>{"event 5", "hide banner", "destroy collapsible"}));
    calls.clear();
    EXPECT_EQ(SaveOf([&] { pm->ChangeRemoveAdsStatus(false, false); }), SaveRequest::Ordinary);
    EXPECT_FALSE(pm->IsRemoveAds());
    // Turning the ads back on posts the event and leaves the banner alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"event 5"}));
}

// The last argument is the level to log. A value of 0 or -1 falls back to the profile's level,
// here 6, while a positive one such as 2 is logged as given.
TEST_F(ProfilePaidTest, CoinEarnLogsThePlayersLevelAndSavesForced) {
    pm->UserData.Level = 6;
    pm->UserData.Coin = 10;
    // Drops the lines logged during start-up, since the full list is compared at the end.
    fakes.analytics.lines.clear();
    EXPECT_EQ(SaveOf([&] { pm->CurrencyCoinEarn(50, ProfileManager::CURRENCY_ADS, 0); }),
              SaveRequest::Forced);
    EXPECT_EQ(pm->Coin(), 60);
    // Takes the balance from 60 to 65, so the spend of 100 that follows leaves -35.
    pm->CurrencyCoinEarn(5, ProfileManager::CURRENCY_ACHIEVEMENT, 2);
    // The balance is not compared with the spend.
    EXPECT_EQ(SaveOf([&] { pm->CurrencyCoinSpend(100, "hint", -1); }), SaveRequest::Forced);
    EXPECT_EQ(pm->Coin(), -35);
    EXPECT_EQ(fakes.analytics.lines, (std::vector<std::string>{"earn coin=50 source=ads level=6",
                                                               "earn coin=5 source=achievement level=2",
                                                               "spend coin=100 item=hint level=6"}));
    // Earning and spending post the same event, once for each of the three calls.
    EXPECT_EQ(calls, (std::vector<std::string>{"event 19", "event 19", "event 19"}));
}

// Buying the same product twice keeps two entries, so the list is a purchase history and not a
// set. Any entry at all ends the first-purchase state.
TEST_F(ProfilePaidTest, PurchasedProductsAreKeptInOrderWithDuplicates) {
    EXPECT_TRUE(pm->IAPIsFirstPurchase());
    pm->IAPSaveProduct("vip_week");
    pm->IAPSaveProduct("vip_week");
    EXPECT_TRUE(pm->IAPIsPurchasedProduct("vip_week"));
    EXPECT_FALSE(pm->IAPIsPurchasedProduct("vip_year"));
    EXPECT_FALSE(pm->IAPIsFirstPurchase());
    EXPECT_EQ(pm->UserData.ListIAPPurchased.size(), 2u);
    EXPECT_FALSE(pm->HasUnsavedChanges()) << "no save is requested";
}

TEST_F(ProfilePaidTest, RateAndRewardPromptsCompareTheDayOfTheYearOnly) {
    struct Row {
        const char* what;
        std::string stored;
        bool shownToday;
    };
    // A prompt counts as shown when the stored day of the year is today's or later, and the year
    // is ignored. Today, 10 May 2026, is day 130: yesterday is 129 and allows the prompt, 1 June
    // 2025 is 152 and blocks it, 31 December is 365 and blocks it, and 1 January is 1 and allows
    // it. Empty text means not shown, but text that cannot be parsed counts as shown.
    const std::vector<Row> rows = {
        {"never shown", "", false},
        {"unreadable", "last tuesday", true},
        {"earlier today", engine::DateTime::Now().AddHours(-3).ToStorageText(), true},
        {"yesterday", DaysAgo(1), false},
        {"31 December last year", engine::DateTime::FromParts(2025, 12, 31, 20)->ToStorageText(), true},
        {"a later day of a year ago", engine::DateTime::FromParts(2025, 6, 1)->ToStorageText(), true},
        {"an earlier day of a year ago", engine::DateTime::FromParts(2025, 1, 1)->ToStorageText(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Both keys get the same text because the two prompts follow the same day rule.
        engine::PlayerPrefs::SetString(CVPlayerPrefsDefine::DAILY_SHOW_RATE_US, row.stored);
        engine::PlayerPrefs::SetString(CVPlayerPrefsDefine::DAILY_REWARD_SHOW, row.stored);
        EXPECT_EQ(pm->IsTodayShowRateBox(), row.shownToday);
        EXPECT_EQ(pm->IsTodayShowDailyRewardAuto(), row.shownToday);
    }
}

TEST_F(ProfilePaidTest, TheRatePromptNeedsStarsAndStopsAtTheRemoteMaximum) {
    const RemoteConfigDataModel& remote = GameManager::Instance()->RemoteConfigData();
    // Keeps RateMinStar - 1 from being negative, so the entry built below holds a valid star
    // count.
    ASSERT_GE(remote.RateMinStar, 1);
    ASSERT_EQ(remote.RateMaxCountShow, 1) << "the shipped configuration allows one prompt";
    // One star short of the minimum. The next song adds a single star, which shows that the sum
    // over songs is compared, not the best song.
    pm->UserData.ListMusicData = {MuiscSongDataModel{1, 0, remote.RateMinStar - 1}};
    EXPECT_FALSE(pm->PC_CanShowPopupRate()) << "too few stars";
    pm->UserData.ListMusicData.push_back(MuiscSongDataModel{2, 0, 1});
    EXPECT_TRUE(pm->PC_CanShowPopupRate());

    // Records a showing: the counter goes up by one and the current time is stored as the day of
    // the last prompt.
    pm->UpdateRateUsCheck();
    EXPECT_EQ(pm->UserData.CountShowRate, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetString(CVPlayerPrefsDefine::DAILY_SHOW_RATE_US),
              engine::DateTime::Now().ToStorageText());
    // Two rules block the prompt here, the same-day rule and the maximum. The steps below lift
    // them one at a time.
    EXPECT_FALSE(pm->PC_CanShowPopupRate());
    // Three days later the same-day rule no longer applies, so the refusal that follows comes from
    // the maximum alone.
    wall->Advance(3 * 24h);
    EXPECT_FALSE(pm->PC_CanShowPopupRate()) << "the maximum of one was reached";

    pm->UserData.CountShowRate = 0;
    EXPECT_TRUE(pm->PC_CanShowPopupRate()) << "another day, below the maximum";
    // Stars, day and count all allow the prompt at this point, so the rated flag is what turns it
    // down.
    pm->SetIsRated(true);
    EXPECT_FALSE(pm->PC_CanShowPopupRate()) << "a rated player is never asked again";
}

// Counting needs two things: a first play less than a week ago and a call that arms it. Starts
// before arming are ignored and are not made up for later.
TEST_F(ProfilePaidTest, FirstWeekSongStartsAreCountedOnlyOnceArmed) {
    fakes.analytics.lines.clear();
    pm->UserData.FirstTimePlayGame = DaysAgo(2);
    pm->UserData.D7_LevelStartCount = 3;
    pm->OnLevelStart();
    EXPECT_EQ(pm->UserData.D7_LevelStartCount, 3) << "unarmed, nothing is counted";

    pm->TrackingLevelFirst7Day();  // checkpoints 5, 10, 15, ...
    ASSERT_TRUE(pm->IsLevelStartCountArmed());
    // Seven starts take the count from 3 to 10 and pass the checkpoints 5 and 10, so exactly two
    // lines are logged.
    for (int i = 0; i < 7; ++i)
        pm->OnLevelStart();
    EXPECT_EQ(pm->UserData.D7_LevelStartCount, 10);
    EXPECT_EQ(fakes.analytics.lines, (std::vector<std::string>{"d7_level_count_5", "d7_level_count_10"}));
    EXPECT_FALSE(pm->HasUnsavedChanges()) << "the count is written by the next save";

    // Jumps straight to the last checkpoint, where the check switches counting off because nothing
    // is left to report.
    pm->UserData.D7_LevelStartCount = CVGameConfig::Instance()->D7_LevelStartCheckPoint.back();
    pm->CheckLevelStartCount();
    EXPECT_FALSE(pm->IsLevelStartCountArmed()) << "past the last checkpoint";

    // The count goes back to 0 so that the age of the profile, eight days, is the reason arming is
    // refused.
    pm->UserData.D7_LevelStartCount = 0;
    pm->UserData.FirstTimePlayGame = DaysAgo(8);
    pm->TrackingLevelFirst7Day();
    EXPECT_FALSE(pm->IsLevelStartCountArmed()) << "the first week is over";
    pm->OnLevelStart();
    EXPECT_EQ(pm->UserData.D7_LevelStartCount, 0);
}

}  // namespace
