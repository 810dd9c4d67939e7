/*
 * Replaces the services the game calls with in-memory doubles that a test scripts and then
 * inspects. Public fields work both ways: the test sets flags and pages first, and the game's
 * calls append to lists or raise counters that it reads later. Ad callbacks run inside the call
 * that passed them, and leaderboard calls return finished tasks, unless a hold flag leaves them
 * open for the test to close. FakeServices owns one of each fake and registers them by interface.
 * Nothing here takes a lock, so the fakes must not be used from several threads at once.
 */
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/records/LeaderboardData.h"
#include "framework/records/SongDataModel.h"
#include "framework/services/Services.h"
#include "tests/support/FakeBattle.h"

namespace testsupport {

/// Analytics that records each report as one line: the event name, then its parameters as
/// name=value, separated by spaces (song starts and ends are written as events of their own).
class FakeAnalytics : public services::IAnalytics {
public:
    bool IsInitSuccess() const override { return initSuccess; }
    bool IsLoadRemoteCompleted() const override { return remoteCompleted; }
    void LogEvent(std::string_view name) override { Add(std::string(name)); }
    // The lone value gets the fixed name id: event "open" with "7" is recorded as "open id=7".
    void LogEvent(std::string_view name, std::string_view id) override {
        Add(std::string(name) + " id=" + std::string(id));
    }
    void LogEvent(std::string_view name, std::string_view parameter, std::string_view value) override {
        Add(std::string(name) + " " + std::string(parameter) + "=" + std::string(value));
    }
    void LogEvent(std::string_view name, const std::vector<std::string>& pairs) override {
        std::string line(name);
        // The list is read as name, value, name, value. Stopping at i + 1 < size drops a trailing
        // name that has no value: event "tap" with {"a", "1", "b"} gives "tap a=1".
        for (size_t i = 0; i + 1 < pairs.size(); i += 2)
            line += " " + pairs[i] + "=" + pairs[i + 1];
        Add(line);
    }
    void LogEvent(std::string_view name,
                  const std::vector<services::AnalyticsParameter>& parameters) override {
        std::string line(name);
        // The type held by the variant picks the spelling: text as it stands, int64_t in decimal,
        // otherwise a double through std::to_string, so 0.5 is written 0.500000 and a test has to
        // match that.
        for (const auto& p : parameters) {
            line += " " + p.Name + "=";
            if (const auto* text = std::get_if<std::string>(&p.Value))
                line += *text;
            else if (const auto* whole = std::get_if<int64_t>(&p.Value))
                line += std::to_string(*whole);
            else
                line += std::to_string(std::get<double>(p.Value));
        }
        Add(line);
    }
    // The marker goes in front of the event name, so Count("tap") leaves these lines out and
    // Count("accumulated:tap") finds them.
    void LogEventAccumulated(std::string_view name, const std::vector<std::string>& pairs) override {
        LogEvent("accumulated:" + std::string(name), pairs);
    }
    void LogPassStar(int oldStar, int newStar) override {
        Add("pass_star old=" + std::to_string(oldStar) + " new=" + std::to_string(newStar));
    }
    void LogVirtualCurrencyEarn(std::string_view currency, int64_t value, std::string_view source,
                                int level) override {
        Add("earn " + std::string(currency) + "=" + std::to_string(value) + " source=" + std::string(source) +
            " level=" + std::to_string(level));
    }
    void LogVirtualCurrencySpend(std::string_view currency, int64_t value, std::string_view item,
                                 int level) override {
        Add("spend " + std::string(currency) + "=" + std::to_string(value) + " item=" + std::string(item) +
            " level=" + std::to_string(level));
    }
    // Sent through the pair overload, so several properties set in one call share one line, such
    // as "user_property a=1 b=2".
    void SetUserProperty(const std::vector<std::string>& pairs) override { LogEvent("user_property", pairs); }
    void SetCurrentScreen(std::string_view screen) override { Add("screen " + std::string(screen)); }
    void LogSongStart(const SongDataModel& song) override { Add("song_start id=" + std::to_string(song.ID)); }
    // Begins like the short form, so a count of "song_start" takes in both.
    void LogSongStart(const SongDataModel& song, std::string_view playType, std::string_view mode) override {
        Add("song_start id=" + std::to_string(song.ID) + " play_type=" + std::string(playType) +
            " mode=" + std::string(mode));
    }
    void LogSongEnd(const SongDataModel& song, int percent, int lastNote, std::string_view reason) override {
        Add("song_end id=" + std::to_string(song.ID) + " percent=" + std::to_string(percent) +
            " last_note=" + std::to_string(lastNote) + " reason=" + std::string(reason));
    }

    /// How many recorded lines start with `prefix`.
    int Count(std::string_view prefix) const {
        // rfind with position 0 tests the start of the line only. The prefix need not end at a
        // word: "song_start id=1" also counts a line for id 12, so add the following space where
        // one exists.
        int n = 0;
        for (const auto& line : lines)
            if (line.rfind(prefix, 0) == 0)
                ++n;
        return n;
    }

    // Neither flag gates recording: events logged while initSuccess is false still reach lines.
    bool initSuccess = false;
    bool remoteCompleted = true;
    std::vector<std::string> lines;

private:
    void Add(std::string line) { lines.push_back(std::move(line)); }
};

/// Ads with a scripted inventory: each kind is loaded or not; a rewarded request succeeds or
/// fails by `rewardSucceeds`, at once; interstitial shows call their close at once unless
/// `holdInterstitialClose` is set (then `CloseInterstitial()` does).
class FakeAds : public services::IAds {
public:
    bool IsConsentCompleted() const override { return consentCompleted; }
    bool IsInitSDKSuccess() const override { return sdkReady; }
    bool IsAdsAvailable() const override { return adsAvailable; }
    // Only counts the request; consentCompleted stays as the test set it.
    void InitConsent(bool) override { ++consentCalls; }
    void SetupConfig(const RemoteConfigDataModel&) override { ++setupConfigCalls; }
    bool IsInterstitialAdsLoaded() const override { return interstitialLoaded; }
    bool IsEnoughTimeShowInterstitial() override { return enoughTime; }
    // The placement is noted even when no ad is loaded, and interstitialShows is left alone:
    // InterstitialForceShow is what raises it.
    bool ShowInterstitialAds(bool, std::string_view placement) override {
        placements.emplace_back(placement);
        return interstitialLoaded;
    }
    // With no ad loaded this returns false before recording anything, and onClose is never called,
    // so the caller must carry on by itself. The enoughTime flag is not consulted.
    bool InterstitialForceShow(std::function<void()> onClose, std::string_view placement, bool, float, float,
                               bool) override {
        if (!interstitialLoaded)
            return false;
        ++interstitialShows;
        placements.emplace_back(placement);
        // Stored before the hold check so that both paths close through CloseInterstitial. There
        // is one slot: a show made while another is held replaces the waiting callback.
        m_onClose = std::move(onClose);
        if (!holdInterstitialClose)
            CloseInterstitial();
        return true;
    }
    void CloseInterstitial() {
        // The slot is emptied before the callback runs, so a callback that shows another
        // interstitial can store its own close without losing it afterwards. A second call finds
        // nothing and does nothing.
        if (auto close = std::exchange(m_onClose, nullptr))
            close();
    }
    void AddCountGamePlayAds() override { ++countGamePlay; }
    bool HasVideoRewawrded() const override { return rewardedLoaded; }
    // The outcome follows rewardSucceeds alone; rewardedLoaded only answers the availability
    // query. Exactly one of the two callbacks is chosen, and an empty one is skipped.
    void ViewRewardedVideo(std::function<void()> success, std::function<void()> failure,
                           std::string_view placement, bool) override {
        // Recorded ahead of the callbacks, so code they run already sees this request counted.
        placements.emplace_back(placement);
        ++rewardedRequests;
        if (rewardSucceeds) {
            if (success)
                success();
        } else if (failure) {
            failure();
        }
    }
    void ShowBanner() override { ++bannerShows; }
    void HideBanner() override { ++bannerHides; }
    void DestroyBannerCollapsible() override { ++collapsibleDestroys; }
    bool IsAppOpenAdsLoaded() const override { return appOpenLoaded; }
    void ShowAppOpenAds() override { ++appOpenShows; }
    void ShowMRec() override { ++mrecShows; }
    void HideMRec() override { ++mrecHides; }
    void ManualRefreshMRec() override { ++mrecRefreshes; }

    bool consentCompleted = true;
    bool sdkReady = true;
    bool adsAvailable = true;
    // Inventory and rewards start switched off, so a test that needs an ad shown or a reward
    // granted has to turn them on.
    bool interstitialLoaded = false;
    bool enoughTime = false;
    bool holdInterstitialClose = false;
    bool rewardedLoaded = false;
    bool rewardSucceeds = false;
    bool appOpenLoaded = false;
    int consentCalls = 0, setupConfigCalls = 0, interstitialShows = 0, countGamePlay = 0,
        rewardedRequests = 0;
    int bannerShows = 0, bannerHides = 0, collapsibleDestroys = 0, appOpenShows = 0;
    int mrecShows = 0, mrecHides = 0, mrecRefreshes = 0;
    std::vector<std::string> placements;

private:
    std::function<void()> m_onClose;
};

/// A device with a chosen country and language that counts haptics.
class FakeDevice : public services::IDevice {
public:
    std::string NetworkCountryCode() const override { return country; }
    std::string SystemLanguage() const override { return language; }
    void LightImpactHaptic() override { ++haptics; }

    std::string country;
    std::string language = "Unknown";
    int haptics = 0;
};

/// A game server as the game sees it: readiness flags set by hand, scripted account metadata
/// and leaderboard pages, and every update, fetch and submission recorded. Fetches and
/// submissions answer at once unless held: a held call stays open until CompleteFetch /
/// CompleteSubmission, or until its token is cancelled, when it ends as the real client does
/// (no page, or (-1, -1)). Tests complete or cancel what they hold before they end.
class FakeGameServerService : public services::IGameServer {
public:
    using Page = std::optional<LeaderboardData>;
    using SubmitResult = std::pair<int32_t, int32_t>;
    // One recorded page request. The token is kept with it so that a test can look at the caller's
    // cancellation state later.
    struct Fetch {
        std::string leaderboardId;
        int32_t limit = 0;
        std::string cursor;
        int32_t defaultScore = 0;
        bool isLocal = false;
        bool battle = false;
        engine::CancellationToken token;
    };
    struct Submission {
        std::string leaderboardId;
        int32_t score = 0;
        bool battle = false;
    };

    // Changes no readiness flag; the test decides when setup has taken effect.
    void SetupSDK() override { ++setupCalls; }
    // Setting ready makes all three checks true, while initialized and hasAccount together still
    // leave IsReady false. That lets a test stop at each stage of signing in.
    bool IsInitialized() const override { return initialized || ready; }
    bool HasAccount() const override { return hasAccount || ready; }
    bool IsReady() const override { return ready; }
    std::map<std::string, std::string> GetUserMetadata() const override { return metadata; }
    // Recorded but not applied: GetUserMetadata keeps returning what the test put in metadata.
    void UpdateVIPStatus(int isVIP) override { vipUpdates.push_back(isVIP); }
    void UpdateAvatarAndFrame(int avatarID, int frameID) override {
        avatarFrameUpdates.emplace_back(avatarID, frameID);
    }
    engine::Task<Page> GetLeaderboardData(std::string leaderboardId, int32_t limit, std::string cursor,
                                          int32_t defaultScore, bool isLocalLeaderboard,
                                          engine::CancellationToken token) override {
        // Logged before the hold check, so a test can see a held request while it is still open.
        fetches.push_back({leaderboardId, limit, cursor, defaultScore, isLocalLeaderboard, false, token});
        // Passing None cuts the link to the caller's token, which leaves CompleteFetch as the way
        // to finish this fetch.
        if (holdFetches)
            return Hold(m_heldFetches, fetchesIgnoreCancellation ? engine::CancellationToken::None() : token,
                        Page{});
        return engine::Task<Page>::FromResult(isLocalLeaderboard ? localPage : globalPage);
    }
    engine::Task<Page> GetLeaderboardBattleOnlineData(std::string leaderboardId, int32_t limit,
                                                      std::string cursor, int32_t defaultScore,
                                                      engine::CancellationToken token) override {
        // Battle requests have no local variant, so isLocal is recorded as false and battle as
        // true.
        fetches.push_back({leaderboardId, limit, cursor, defaultScore, false, true, token});
        if (holdFetches)
            return Hold(m_heldFetches, token, Page{});
        // A listed id wins even when its entry holds no page, so one board can answer nothing
        // while the others fall back to battlePage.
        if (const auto page = battlePages.find(leaderboardId); page != battlePages.end())
            return engine::Task<Page>::FromResult(page->second);
        return engine::Task<Page>::FromResult(battlePage);
    }
    engine::Task<SubmitResult> SubmitLeaderboardScore(int32_t score, std::string leaderboardId, bool,
                                                      engine::CancellationToken token) override {
        // The counter is shared with SubmitAllTimeScore, which adds no entry to submissions. One
        // call of each leaves the counter at 2 and the list with one entry.
        ++allTimeSubmissions;
        submissions.push_back({leaderboardId, score, false});
        return Submit(token);
    }
    engine::Task<SubmitResult> SubmitBattleOnlineScore(int32_t score, std::string leaderboardId,
                                                       engine::CancellationToken token) override {
        // Battle scores are listed but leave allTimeSubmissions unchanged.
        submissions.push_back({leaderboardId, score, true});
        return Submit(token);
    }
    void SubmitAllTimeScore() override { ++allTimeSubmissions; }

    /// Completes the oldest held fetch that is still open; false when there is none.
    bool CompleteFetch(Page page) { return CompleteOldest(m_heldFetches, std::move(page)); }
    bool CompleteSubmission(SubmitResult result) { return CompleteOldest(m_heldSubmissions, result); }
    /// Held calls not completed yet (cancelled ones are complete).
    int OpenFetches() const { return CountOpen(m_heldFetches); }
    int OpenSubmissions() const { return CountOpen(m_heldSubmissions); }

    bool ready = false;
    bool initialized = false;
    bool hasAccount = false;
    bool holdFetches = false;
    bool holdSubmissions = false;
    /// Held fetches wait for CompleteFetch even when their token is cancelled (an answer that
    /// was already on its way).
    bool fetchesIgnoreCancellation = false;
    /// Submissions end with this error instead of a result.
    bool submissionsThrow = false;
    // A page left unset is answered as no page, the same answer a cancelled fetch gets.
    Page globalPage;
    Page localPage;
    Page battlePage;
    /// Battle pages by leaderboard id; an id not listed gets battlePage.
    std::map<std::string, Page> battlePages;
    // The answer when a submission is neither held nor failing. It differs from the (-1, -1) of a
    // cancelled one, so a test can tell them apart.
    SubmitResult submitResult{5, 1};
    std::map<std::string, std::string> metadata;
    int setupCalls = 0;
    int allTimeSubmissions = 0;
    std::vector<int> vipUpdates;
    std::vector<std::pair<int, int>> avatarFrameUpdates;
    std::vector<Fetch> fetches;
    std::vector<Submission> submissions;

private:
    // One held call: the source finishes the task given to the caller, and the registration is
    // stored beside it so that it lives as long as the entry.
    template <class T>
    struct Held {
        engine::TaskCompletionSource<T> source;
        engine::CancellationRegistration registration;
    };
    template <class T>
    using HeldList = std::vector<std::shared_ptr<Held<T>>>;

    // Returns an open task that ends with whichever comes first, a completion by the test or
    // onCancel when the token is cancelled. Both use TrySetResult, so the later one has no effect.
    template <class T>
    static engine::Task<T> Hold(HeldList<T>& list, const engine::CancellationToken& token, T onCancel) {
        auto held = std::make_shared<Held<T>>();
        engine::Task<T> task = held->source.GetTask();
        // The callback captures the source rather than the held entry, so it does not keep the
        // entry alive.
        held->registration =
            token.Register([source = held->source, onCancel] { source.TrySetResult(onCancel); });
        // Entries stay in the list once finished, which is why CompleteOldest and CountOpen check
        // IsCompleted.
        list.push_back(std::move(held));
        return task;
    }
    template <class T, class V>
    static bool CompleteOldest(HeldList<T>& list, V&& value) {
        // The list is in call order. With three held calls and the first cancelled, the value goes
        // to the second. Forwarding inside the loop is sound because the function returns straight
        // after it.
        for (auto& held : list) {
            if (!held->source.GetTask().IsCompleted())
                return held->source.TrySetResult(std::forward<V>(value));
        }
        return false;
    }
    template <class T>
    static int CountOpen(const HeldList<T>& list) {
        // Three held calls with one cancelled and one completed count as 1.
        int open = 0;
        for (const auto& held : list)
            open += held->source.GetTask().IsCompleted() ? 0 : 1;
        return open;
    }
    // Failure is checked before holding, so submissionsThrow wins when both flags are set. The
    // error travels in the returned task instead of being thrown from the call, and the submission
    // has already been recorded by then.
    engine::Task<SubmitResult> Submit(const engine::CancellationToken& token) {
        if (submissionsThrow)
            return engine::Task<SubmitResult>::FromException(
                std::make_exception_ptr(std::runtime_error("submission failed")));
        if (holdSubmissions)
            return Hold(m_heldSubmissions, token, SubmitResult{-1, -1});
        return engine::Task<SubmitResult>::FromResult(submitResult);
    }

    HeldList<Page> m_heldFetches;
    HeldList<SubmitResult> m_heldSubmissions;
};

/// Every fake installed for the lifetime of a fixture; the defaults come back after it.
struct FakeServices {
    // The fakes must stay above the registrations. Members are destroyed in reverse order, so each
    // service is unregistered while the fake behind it still exists.
    FakeAnalytics analytics;
    FakeAds ads;
    FakeDevice device;
    FakeGameServerService gameServer;
    FakeBattle battle;

    services::ScopedService<services::IAnalytics> analyticsService{analytics};
    services::ScopedService<services::IAds> adsService{ads};
    services::ScopedService<services::IDevice> deviceService{device};
    services::ScopedService<services::IGameServer> gameServerService{gameServer};
    services::ScopedService<services::IBattle> battleService{battle};
};

}  // namespace testsupport
