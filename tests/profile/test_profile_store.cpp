/*
 * Tests the rules by which the profile store loads a record and decides when to write it, with no
 * real file or timer. The store gets a scripted file and a scripted host, and a test moves the
 * host's time by hand, which fires the write timer when it is due. Requests start a delayed write
 * of the whole record as it stands at that moment, and a flush writes at once. A change stays
 * pending until some write succeeds. If loading could not rule out that a good profile exists, the
 * store writes nothing for the rest of the run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Record.h"
#include "platform/runtime/Time.h"
#include "profile/ProfileStore.h"
#include "tests/support/Headless.h"

namespace {

using Status = IProfileFile::Status;
constexpr float INTERVAL = ProfileStore::SAVE_INTERVAL;

/// A file whose reads are scripted and whose writes are recorded; `failSaves` makes the next
/// writes fail.
struct ScriptedFile : IProfileFile {
    ReadResult Load() override { return read; }
    bool Save(std::string_view text) override {
        // Counted before the failure check, so saveCalls is the number of attempts while written
        // holds the successes.
        ++saveCalls;
        if (failSaves > 0) {
            --failSaves;
            return false;
        }
        // Copies the text, because the view is valid for the duration of the call at most.
        written.emplace_back(text);
        return true;
    }
    // On refusal it fills in the error and returns nothing, which the store has to treat as the
    // old file still being in place.
    std::optional<std::string> MoveAside(std::string_view name, std::string& error) override {
        if (moveFails) {
            error = "permission denied";
            return std::nullopt;
        }
        movedAside.emplace_back(name);
        return std::string(name);
    }

    /// The coin balance of the last written document, or -1.
    int WrittenCoin() const {
        // A test that expects a written balance of 0 is not fooled by a missing document, since
        // that gives -1.
        UserDataModel record;
        if (written.empty() || !engine::FromJsonText(written.back(), record))
            return -1;
        return record.Coin;
    }

    ReadResult read{Status::Missing, {}, {}};
    int failSaves = 0;
    bool moveFails = false;
    int saveCalls = 0;
    std::vector<std::string> written;
    std::vector<std::string> movedAside;
};

/// Game time moved by hand, a play-scene flag, and one write timer that fires when time
/// reaches it.
struct ScriptedHost : ProfileStore::Host {
    float Now() const override { return now; }
    bool IsPlaySceneActive() const override { return playing; }
    // Returning false means no timer could be started, and the store then has to write at once.
    // The expectation guards the rule that one write timer at most is waiting at a time.
    bool StartWriteTimer(float delay) override {
        EXPECT_FALSE(timerAt) << "a second write timer while one is waiting";
        if (!timersRun)
            return false;
        timerAt = now + delay;
        return true;
    }
    void StopWriteTimer() override { timerAt.reset(); }

    void Advance(float seconds) {
        now += seconds;
        // The small tolerance absorbs rounding when times are added as floats, so advancing by
        // exactly the interval still reaches the due time.
        if (timerAt && *timerAt <= now + 1e-4f) {
            // Cleared before the store is called, because a timer has to count as used up by then;
            // if the store started a new one from inside the call, a later reset would erase it.
            timerAt.reset();
            store->OnWriteTimer();
        }
    }

    // Set after construction, since the store takes the host as an argument and so the two cannot
    // both be given at creation.
    ProfileStore* store = nullptr;
    float now = 0.0f;
    bool playing = false;
    bool timersRun = true;
    std::optional<float> timerAt;
};

class ProfileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.store = &store;
        host.now = 5.0f;
        // A fixed time down to the second makes the name of a set-aside file predictable, with the
        // suffix 20260510-123456.
        engine::Time::SetWallClock(std::make_shared<engine::ManualWallClock>(
            std::chrono::sys_days{std::chrono::year{2026} / 5 / 10} + std::chrono::hours{12} +
            std::chrono::minutes{34} + std::chrono::seconds{56}));
    }
    // Removes the fixed clock, which is shared by the whole process and would otherwise stay for
    // the tests that follow.
    void TearDown() override { engine::Time::SetWallClock(nullptr); }

    UserDataModel record;
    ScriptedFile file;
    ScriptedHost host;
    // Declared after the record, the file and the host, because it is built from them and must be
    // destroyed before them.
    ProfileStore store{record, file, host};
    testsupport::LogCapture log;
};

// Time starts at 5.0 and the first request makes the write due at 5.2. The second comes at 5.1,
// nothing is written at 5.15, and the write happens at 5.21. It holds coin 3, which shows the
// record is read when writing and not copied when requested.
TEST_F(ProfileStoreTest, RequestsWithinTheIntervalShareOneWriteThatCarriesTheLatestRecord) {
    record.Coin = 1;
    store.RequestSave(false);
    host.Advance(0.1f);
    record.Coin = 2;
    store.RequestSave(false);  // inside the interval: not accepted, the waiting write carries it
    host.Advance(0.05f);
    EXPECT_TRUE(file.written.empty()) << "nothing before 0.2 s after the accepted request";
    record.Coin = 3;  // changed with no request at all, before the write
    host.Advance(0.06f);
    ASSERT_EQ(file.written.size(), 1u);
    EXPECT_EQ(file.WrittenCoin(), 3) << "the record as it is at write time";
    EXPECT_FALSE(store.HasUnsavedChanges());

    record.Coin = 4;
    store.RequestSave(true);  // the interval is over: accepted again
    host.Advance(INTERVAL);
    EXPECT_EQ(file.written.size(), 2u);
    EXPECT_EQ(file.WrittenCoin(), 4);
}

// A dropped request starts no timer but still marks the record as changed, so a later accepted
// write or a flush picks it up.
TEST_F(ProfileStoreTest, ThePlaySceneDropsOrdinaryRequestsButNotForcedOnes) {
    host.playing = true;
    record.Coin = 1;
    store.RequestSave(false);
    EXPECT_FALSE(host.timerAt) << "an ordinary request in the play scene starts no write";
    host.Advance(1.0f);
    EXPECT_TRUE(file.written.empty());
    EXPECT_TRUE(store.HasUnsavedChanges());

    record.Coin = 2;
    // Forced requests skip the scene check but still wait out the interval like the others.
    store.RequestSave(true);
    host.Advance(INTERVAL);
    EXPECT_EQ(file.WrittenCoin(), 2) << "a forced request writes in the play scene";

    record.Coin = 3;
    store.RequestSave(false);  // dropped
    // Leaving the play scene does not start a write by itself; the change waits for the next
    // request.
    host.playing = false;
    host.Advance(1.0f);
    EXPECT_EQ(file.WrittenCoin(), 2);
    record.Name = "home";
    // This request is about the name, but a write carries the whole record, so coin 3 goes with
    // it.
    store.RequestSave(false);
    host.Advance(INTERVAL);
    UserDataModel saved;
    ASSERT_TRUE(engine::FromJsonText(file.written.back(), saved));
    EXPECT_EQ(saved.Coin, 3) << "the dropped change goes out with the next accepted write";
    EXPECT_EQ(saved.Name, "home");
}

// The request at 5.0 opens an interval that ends at 5.2, and the flush at 5.05 does not shorten
// it. The change at 5.1 is therefore still unwritten at 5.19 and goes out at 5.21. Had the second
// request merely relied on the stopped timer, its change would have been lost.
TEST_F(ProfileStoreTest, ARequestAfterAnEarlyFlushIsWrittenWhenItsIntervalEnds) {
    record.Coin = 1;
    store.RequestSave(false);
    host.Advance(0.05f);
    ASSERT_TRUE(store.Flush());
    ASSERT_EQ(file.WrittenCoin(), 1);
    EXPECT_FALSE(host.timerAt) << "the flush took the waiting write's place";
    host.Advance(0.05f);
    record.Coin = 8;
    store.RequestSave(false);  // inside the first request's interval
    host.Advance(0.09f);
    EXPECT_EQ(file.written.size(), 1u) << "at most one accepted request per interval";
    host.Advance(0.02f);
    EXPECT_EQ(file.WrittenCoin(), 8) << "the change is not left behind";
}

TEST_F(ProfileStoreTest, AFailedWriteKeepsTheChangePendingUntilAWriteSucceeds) {
    struct Case {
        const char* name;
        /// Brings the next write after the failed one.
        std::function<bool(ProfileStore&, ScriptedHost&)> retry;
    };
    // The two ways to recover differ in timing: a new request waits for its interval, while a
    // flush tries again immediately.
    const std::vector<Case> cases = {
        {"the next request",
         [](ProfileStore& s, ScriptedHost& h) {
             // Moves well past the first interval, so the request that follows is accepted as a
             // new one.
             h.Advance(1.0f);
             s.RequestSave(false);
             h.Advance(INTERVAL);
             return !s.HasUnsavedChanges();
         }},
        {"a flush", [](ProfileStore& s, ScriptedHost&) { return s.Flush(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDataModel data;
        ScriptedFile failing;
        ScriptedHost clock;
        ProfileStore s(data, failing, clock);
        clock.store = &s;
        // One failure exactly, so the retry reaches a working file.
        failing.failSaves = 1;
        data.Coin = 6;
        s.RequestSave(false);
        clock.Advance(INTERVAL);
        // One attempt was made and nothing was recorded, so the failure came from the file and not
        // from a missing timer.
        EXPECT_EQ(failing.saveCalls, 1);
        EXPECT_TRUE(failing.written.empty());
        EXPECT_TRUE(s.HasUnsavedChanges()) << "the change is still pending";
        EXPECT_FALSE(s.IsSavingDisabled()) << "a failed write is not a reason to stop saving";
        EXPECT_TRUE(c.retry(s, clock));
        EXPECT_EQ(failing.WrittenCoin(), 6);
    }
    EXPECT_TRUE(log.Contains("could not be saved", engine::LogLevel::Error));
}

TEST_F(ProfileStoreTest, FlushWritesOnlyWhatIsWaitingAndStopsTheTimer) {
    // With nothing waiting, a flush reports success without touching the file.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(file.saveCalls, 0) << "nothing to write";

    record.Coin = 4;
    store.RequestSave(false);
    ASSERT_TRUE(host.timerAt);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(file.WrittenCoin(), 4);
    EXPECT_FALSE(host.timerAt);
    // Goes far past the original due time, so a timer that was still running would have fired.
    host.Advance(1.0f);
    EXPECT_EQ(file.saveCalls, 1) << "the stopped timer writes nothing more";

    host.playing = true;
    record.Coin = 5;
    store.RequestSave(false);  // dropped in the play scene
    EXPECT_TRUE(store.Flush()) << "a dropped change is written by a flush";
    EXPECT_EQ(file.WrittenCoin(), 5);
}

// With no timer to wait for, putting the write off would mean it might not happen, so the request
// itself performs it before returning.
TEST_F(ProfileStoreTest, WithoutATimerTheWriteHappensAtOnce) {
    host.timersRun = false;
    record.Coin = 9;
    store.RequestSave(false);
    EXPECT_EQ(file.WrittenCoin(), 9);
    EXPECT_FALSE(store.HasUnsavedChanges());
}

// The cases fall into four groups. A readable profile is loaded. A missing or empty one starts
// fresh and keeps saving. A corrupt one, or text that is no profile, is moved aside first and then
// replaced. If the file or secret cannot be read, or the move is refused, saving is turned off,
// since writing would destroy data that may still be good.
TEST_F(ProfileStoreTest, OnlyAFileThatFailsAuthenticationOrIsNoProfileIsSetAside) {
    UserDataModel valid;
    valid.Coin = 70;
    struct Case {
        const char* name;
        IProfileFile::ReadResult read;
        bool moveFails;
        bool loaded;
        bool setAside;
        std::string_view disabledReason;  // empty: saving stays on
    };
    // The fields after the scripted read are whether moving aside fails, whether Load returns
    // true, whether a file is set aside, and the reason saving is off.
    const std::vector<Case> cases = {
        {"a profile", {Status::Ok, engine::ToJsonText(valid), {}}, false, true, false, {}},
        {"no file", {Status::Missing, {}, {}}, false, false, false, {}},
        {"an empty document", {Status::Ok, "", {}}, false, false, false, {}},
        {"failed authentication", {Status::Corrupt, {}, "AuthenticationFailed"}, false, false, true, {}},
        {"not a profile document", {Status::Ok, "[1, 2]", {}}, false, false, true, {}},
        {"set-aside refused",
         {Status::Corrupt, {}, "BadFormat"},
         true,
         false,
         false,
         ProfileStore::FILE_UNREADABLE_REASON},
        {"secret unreadable",
         {Status::SecretUnreadable, {}, "SecretUnreadable"},
         false,
         false,
         false,
         ProfileStore::SECRET_UNREADABLE_REASON},
        {"file unreadable",
         {Status::Unreadable, {}, "IoError"},
         false,
         false,
         false,
         ProfileStore::FILE_UNREADABLE_REASON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDataModel data;
        ScriptedFile scripted;
        ScriptedHost clock;
        ProfileStore s(data, scripted, clock);
        clock.store = &s;
        scripted.read = c.read;
        scripted.moveFails = c.moveFails;

        EXPECT_EQ(s.Load(), c.loaded);
        // The stored profile holds 70; in the other cases the record must keep its default of 0,
        // with no partly loaded values.
        EXPECT_EQ(data.Coin, c.loaded ? 70 : 0);
        if (c.setAside) {
            ASSERT_EQ(scripted.movedAside.size(), 1u);
            // The name joins the profile's file name with the time on the fixed clock, 2026-05-10
            // 12:34:56.
            EXPECT_EQ(scripted.movedAside[0], "user_data.corrupt-20260510-123456");
        } else {
            EXPECT_TRUE(scripted.movedAside.empty());
        }
        EXPECT_EQ(s.IsSavingDisabled(), !c.disabledReason.empty());
        EXPECT_EQ(s.SavingDisabledReason(), c.disabledReason);

        // The new profile's forced save, then every later way of writing.
        data.Coin = 1;
        // Forced, then timed, then flushed: if any of these paths skipped the disabled check, the
        // save count below would not be 0.
        s.RequestSave(true);
        clock.Advance(INTERVAL);
        s.Flush();
        if (c.disabledReason.empty()) {
            EXPECT_EQ(scripted.WrittenCoin(), 1);
        } else {
            EXPECT_EQ(scripted.saveCalls, 0) << "a file that could not be read is never replaced";
            // The change is still reported as pending and a flush returns false, so a caller can
            // tell that this run's progress is not on disk.
            EXPECT_TRUE(s.HasUnsavedChanges());
            EXPECT_FALSE(s.Flush());
        }
    }
    EXPECT_TRUE(log.Contains("saving is disabled for this run", engine::LogLevel::Error));
}

}  // namespace
