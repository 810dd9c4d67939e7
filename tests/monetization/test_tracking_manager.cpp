/*
 * Checks the names, parameters, counters and queueing of the events that the tracking manager
 * sends. Calls made before the SDK is ready wait in a bounded queue; after that they are written
 * straight to the events file, which the tests read back. Counters, song orders and checkpoint
 * flags live in PlayerPrefs, so several tests check both the file and the stored value. Some
 * reports also reach attribution, which the fixture records as text lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CVEventID.h"
#include "framework/EventDispatcher.h"
#include "framework/records/SongDataModel.h"
#include "monetization/TrackingEventName.h"
#include "platform/runtime/PlayerPrefs.h"
#include "tests/monetization/TrackingTestSupport.h"

namespace {

using trackingtest::Event;

// Fills only what these tests use. The name set here appears as "song_name" and the price type as
// "song_unlock_type", "Ads" by default.
SongDataModel Song(int id, std::string name, PriceType price = PriceType::Ads) {
    SongDataModel song;
    song.ID = id;
    song.SongNameDownload = std::move(name);
    song.Price = ItemPrice(price, 1);
    return song;
}

class TrackingManagerTest : public trackingtest::TrackingFixture {};

TEST_F(TrackingManagerTest, EventsWaitInTheQueueUntilTheSdkIsReadyThenGoInOrder) {
    for (int i = 0; i < 5; ++i)
        Tracking().LogEvent("queued_" + std::to_string(i));
    // Waits behind the five plain events, which makes six, and must keep its place when they go
    // out.
    Tracking().LogEventAccumulated("game_open");
    EXPECT_EQ(Tracking().QueuedCount(), 6u);
    EXPECT_TRUE(Events().empty());
    // Values worked out at call time are fixed then: the counter moved already.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("game_open"), 1);

    MakeReady();
    // The queue is already empty when the SDK first reports ready, so "after_ready" cannot
    // overtake the waiting events.
    EXPECT_EQ(Tracking().QueuedCount(), 0u);
    Tracking().LogEvent("after_ready");
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"queued_0", "queued_1", "queued_2", "queued_3", "queued_4",
                                                      "game_open", "after_ready"}));
}

TEST_F(TrackingManagerTest, AFullQueueDropsItsOldestEventsAndSaysSo) {
    testsupport::LogCapture log;
    // Three over the limit, so e0, e1 and e2 are lost, e3 is the oldest kept and e(total - 1) the
    // newest.
    const std::size_t total = TrackingManager::MAX_QUEUED_EVENTS + 3;
    for (std::size_t i = 0; i < total; ++i)
        Tracking().LogEvent("e" + std::to_string(i));
    EXPECT_EQ(Tracking().QueuedCount(), TrackingManager::MAX_QUEUED_EVENTS);
    EXPECT_EQ(Tracking().DroppedCount(), 3u);
    EXPECT_TRUE(log.Contains("queue is full", engine::LogLevel::Warning));

    MakeReady();
    const std::vector<std::string> names = EventNames();
    ASSERT_EQ(names.size(), TrackingManager::MAX_QUEUED_EVENTS);
    EXPECT_EQ(names.front(), "e3");
    EXPECT_EQ(names.back(), "e" + std::to_string(total - 1));
    EXPECT_TRUE(log.Contains("3 events were dropped", engine::LogLevel::Warning));
}

TEST_F(TrackingManagerTest, ListFormsTakeNameValuePairs) {
    MakeReady();
    // The argument types are written out here and below to choose between the list form and the
    // single-text form.
    Tracking().LogEvent("three", std::vector<std::string>{"a", "1", "odd"});
    Tracking().LogEvent("one", std::vector<std::string>{"lonely"});
    Tracking().LogEvent("id_form", std::string_view("42"));
    Tracking().LogEvent("double_form", "value", 0.5);
    const std::vector<Event> events = Events();
    ASSERT_EQ(events.size(), 4u);
    // "odd" has no value to go with it and is left out, while the pair before it is kept.
    EXPECT_EQ(events[0].ParameterNames(), std::vector<std::string>{"a"});
    EXPECT_EQ(events[0]["a"], "1");
    // A lone entry makes no pair, but the event itself still goes out, with no parameters.
    EXPECT_TRUE(events[1].parameters.empty());
    // A single text is sent under the name "id".
    EXPECT_EQ(events[2]["id"], "42");
    EXPECT_EQ(events[3]["value"], 0.5);
}

TEST_F(TrackingManagerTest, AccumulatedEventsCountPerDeviceAndIgnoreOddLists) {
    MakeReady();
    Tracking().LogEventAccumulated("ads_appopen_show", {"placement", "start"});
    Tracking().LogEventAccumulated("ads_appopen_show", {"placement", "start"});
    // An odd list is treated more strictly here than by LogEvent: the whole call is ignored, with
    // no event and no count.
    Tracking().LogEventAccumulated("ads_appopen_show", {"odd", "list", "entries"});
    // Set after analytics is ready, so the event is still written and only its "connection" value
    // changes.
    engine::net::Reachability::SetForTesting(engine::net::NetworkReachability::NotReachable);
    Tracking().LogEventAccumulated("ads_appopen_show");

    const std::vector<Event> events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].ParameterNames(), (std::vector<std::string>{"placement", "connection", "accumulated_count"}));
    // The event carries the count before its own call, so three events send 0, 1 and 2 while 3 is
    // stored.
    EXPECT_EQ(events[0]["accumulated_count"], 0);
    EXPECT_EQ(events[0]["connection"], "online");
    EXPECT_EQ(events[1]["accumulated_count"], 1);
    EXPECT_EQ(events[2]["accumulated_count"], 2);
    EXPECT_EQ(events[2]["connection"], "offline");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ads_appopen_show"), 3);
}

TEST_F(TrackingManagerTest, AdImpressionsAreTwoEventsExceptForTheMobileAdsMediation) {
    MakeReady();
    // The platform is compared with its exact case: "Admob" sends one event, but "admob" sends two
    // like the others.
    const struct {
        const char* platform;
        std::vector<std::string> events;
    } cases[] = {
        {"Admob", {"cv_ad_impression"}},
        {"admob", {"cv_ad_impression", "ad_impression"}},
        {"Applovin", {"cv_ad_impression", "ad_impression"}},
    };
    // The file keeps growing across the cases, so each one starts reading where the last ended: at
    // 0, 1 and 3.
    std::size_t seen = 0;
    for (const auto& c : cases) {
        Tracking().LogAdImpression(c.platform, "network", "unit", "INTER", 0.0015, "USD");
        const std::vector<Event> events = Events();
        ASSERT_EQ(events.size(), seen + c.events.size()) << c.platform;
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            const Event& e = events[seen + i];
            EXPECT_EQ(e.name, c.events[i]);
            EXPECT_EQ(e.ParameterNames(), (std::vector<std::string>{"ad_platform", "ad_source", "ad_unit_name",
                                                                    "ad_format", "value", "currency"}));
            EXPECT_EQ(e["value"], 0.0015);
            EXPECT_EQ(e["ad_platform"], c.platform);
        }
        seen += c.events.size();
    }
}

TEST_F(TrackingManagerTest, SongsGetTheirFirstPlayOrderOnceAndOnlyTheFirstFiftyAreSent) {
    MakeReady();
    Tracking().LogSongStart(Song(10, "alpha"), "home", "");
    Tracking().LogSongStart(Song(20, "beta"), "search", "hard");
    Tracking().LogSongStart(Song(10, "alpha"), "home", "");

    std::vector<Event> events = Events();
    // Two first plays send an order event and a start each, and the repeat sends a start only: 2 +
    // 2 + 1.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].name, "y_play_song_with_order_1");
    EXPECT_EQ(events[0]["song_name"], "alpha");
    EXPECT_EQ(events[1].name, "song_start");
    EXPECT_EQ(events[1].ParameterNames(), (std::vector<std::string>{"song_name", "song_mode", "song_unlock_type",
                                                                    "song_play_type", "song_order", "connection",
                                                                    "accumulated_count"}));
    // An empty mode is sent as "normal".
    EXPECT_EQ(events[1]["song_mode"], "normal");
    EXPECT_EQ(events[1]["song_unlock_type"], "Ads");
    // The order is sent as text, unlike the count, which is a number.
    EXPECT_EQ(events[1]["song_order"], "1");
    EXPECT_EQ(events[2].name, "y_play_song_with_order_2");
    EXPECT_EQ(events[3]["song_mode"], "hard");
    EXPECT_EQ(events[4].name, "song_start") << "a second start of a song sends no order event";
    EXPECT_EQ(events[4]["song_order"], "1");
    EXPECT_EQ(events[4]["accumulated_count"], 1) << "counted per event and song";
    // Each song keeps its order under its own ID, and the second key holds the last order given
    // out, from which the next one follows.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("play_song_with_order_20"), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("max_index_of_song"), 2);

    // Orders 3 to 51: the 51st distinct song is ordered but not announced.
    for (int id = 100; id < 149; ++id)
        Tracking().LogSongOrder(Song(id, "s"));
    // Events() returns a snapshot, so the file must be read again to see the new lines.
    events = Events();
    EXPECT_EQ(events.back().name, "y_play_song_with_order_50");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("play_song_with_order_148"), 51);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("max_index_of_song"), 51);
}

TEST_F(TrackingManagerTest, SongEndsCarryThePlayTypeOfTheLastLongFormStart) {
    MakeReady();
    // Only short-form starts so far: no play type or mode.
    Tracking().LogSongStart(Song(5, "five", PriceType::Free));
    Tracking().LogSongEnd(Song(5, "five", PriceType::Free), 80, 120, "");
    // The long form is what stores a play type and mode. The end that follows takes "result" and
    // "normal" from here, as its own arguments name neither.
    Tracking().LogSongStart(Song(5, "five", PriceType::Free), "result", "");
    Tracking().LogSongEnd(Song(5, "five", PriceType::Free), 100, 300, "");

    // Starts and order events lie between the ends in the file, so only the ends are picked out.
    std::vector<Event> ends;
    for (const Event& e : Events())
        if (e.name == "song_end")
            ends.push_back(e);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].ParameterNames(),
              (std::vector<std::string>{"song_name", "song_unlock_type", "song_play_type", "song_mode", "song_order",
                                        "song_progress", "song_last_note", "die_reason", "connection",
                                        "accumulated_count"}));
    EXPECT_EQ(ends[0]["song_play_type"], "");
    EXPECT_EQ(ends[0]["song_mode"], "");
    EXPECT_EQ(ends[0]["song_progress"], 80);
    EXPECT_EQ(ends[0]["song_unlock_type"], "Free");
    EXPECT_EQ(ends[1]["song_play_type"], "result");
    EXPECT_EQ(ends[1]["song_mode"], "normal");
    // The second end of the same song; the first one carried 0.
    EXPECT_EQ(ends[1]["accumulated_count"], 1);
    // The short-form start reaches attribution as a level start.
    EXPECT_EQ(attribution.lines.front(), "level_start 0 0");
}

TEST_F(TrackingManagerTest, CheckpointsGoOutOncePerDeviceUpToTwenty) {
    MakeReady();
    Tracking().LogCheckpoint(5);
    // The first call set the flag for 5, so this one sends nothing.
    Tracking().LogCheckpoint(5);
    // Above the limit: nothing is sent and no flag is stored. It does not block the 20 that
    // follows.
    Tracking().LogCheckpoint(21);
    Tracking().LogCheckpoint(20);
    // Sends its own event first and then the checkpoint of that level, with the number padded to
    // two digits.
    Tracking().LogLevelCompleted(7);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"checkpoint_05", "checkpoint_20", "level_completed",
                                                      "checkpoint_07"}));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("checkpoint_05"), 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("checkpoint_21"));
}

TEST_F(TrackingManagerTest, NamesBuiltFromNumbersAndCurrencyReports) {
    MakeReady();
    std::vector<std::string> ltv;
    Tracking().OnLogLTVCheckpoint = [&](const std::string& name) { ltv.push_back(name); };
    // The name holds the day and the value in hundredths, padded to three digits: 0.05 becomes
    // "005" and 1.5 becomes "150".
    Tracking().LogLTVCheckPoint(3, 0.05);
    Tracking().LogLTVCheckPoint(14, 1.5);
    // Sends one event for each star gained after the tenth, so 10 and 2 give the ids 11 and 12.
    Tracking().LogPassStar(10, 2);
    Tracking().LogVirtualCurrencyEarn("coin", 5000000000LL, "daily", 4);
    Tracking().LogAdsRewarded("unlock_song");

    const std::vector<Event> events = Events();
    // Two LTV names, two stars, one currency and one rewarded ad.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].name, "LTV_D3_005");
    EXPECT_EQ(events[1].name, "LTV_D14_150");
    EXPECT_EQ(ltv, (std::vector<std::string>{"LTV_D3_005", "LTV_D14_150"}));
    EXPECT_EQ(events[2]["id"], "11");
    EXPECT_EQ(events[3]["id"], "12");
    EXPECT_EQ(events[4].name, "earn_virtual_currency");
    // Analytics gets the full 64-bit value, while the attribution line below does not.
    EXPECT_EQ(events[4]["value"].get<int64_t>(), 5000000000LL);
    EXPECT_EQ(events[4]["level"], 4);
    EXPECT_EQ(events[5].name, "view_ads_to_unlock_song");
    // Attribution takes the value cut to 32 bits.
    EXPECT_EQ(attribution.lines.back(), "earn coin 705032704 daily 4");
}

TEST(TrackingEventNameTest, TextsAreLowerCaseNamesExceptTheListedOnes) {
    // The literals fix the texts that are sent: a constant may change its name freely, but a
    // changed text fails here.
    EXPECT_EQ(TrackingEventName::SONG_START, "song_start");
    EXPECT_EQ(TrackingEventName::POPUP_RATE_CLOSE_REVIEW, "popup_rate_close_review");
    // From here on come texts that do not simply follow their constant's name, such as "notready"
    // in one word, the "y_" prefix and "id" for INDEX.
    EXPECT_EQ(TrackingEventName::VIP_PLACEMENT_GAME_OPEN, "game_open");
    EXPECT_EQ(TrackingEventName::ADS_REWARDED_SHOW_NOT_READY, "ads_rewarded_show_notready");
    EXPECT_EQ(TrackingEventName::PLAY_SONG_WITH_ORDER, "y_play_song_with_order");
    // Ends in an underscore because the placement is added to it, as in "view_ads_to_unlock_song".
    EXPECT_EQ(TrackingEventName::VIEW_ADS_TO, "view_ads_to_");
    EXPECT_EQ(TrackingEventParameterName::INDEX, "id");
    EXPECT_EQ(TrackingEventParameterName::DAY_PLAYED, "day_played");
    EXPECT_EQ(TrackingEventParameterValue::NEXT_SONG, "next_song");
}

}  // namespace
