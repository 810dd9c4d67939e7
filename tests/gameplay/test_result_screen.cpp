/*
 * Runs the result scene in a headless runtime and checks what it saves, lists, loads, unlocks and
 * gives away. A restart builds a new runtime, empties the fakes and seeds a six-song catalogue. A
 * test then sets saved bests, configuration or ads, and only afterwards opens the result, because
 * saving, the interstitial and the unlocks happen during that opening. Buttons are fired by object
 * name, and the outcome is read from the scene's objects, the game's singletons and the records
 * kept by the fake ads and analytics.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/CVPlayerPrefsDefine.h"
#include "framework/CVSceneManager.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/TQ_ResultController.h"
#include "gameplay/TQ_UISongList.h"
#include "gameplay/TQ_UISongListItem.h"
#include "gameplay/UIPopUpFreeSong.h"
#include "gameplay/UIStarDisplay.h"
#include "gameplay/templates/ResultScene.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace {

// Lies in the free range 1 to 3, so the run's analytics line carries the mode Free and the song
// counts as owned from the start.
constexpr int PLAYED_SONG = 2;

/// A result scene after a run of song 2 in a catalogue of songs 1 to 6, of which 1 to 3 are
/// free and 4 to 6 locked; the fake ads have nothing loaded unless a test loads them.
class ResultScreenTest : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }
    // The handles into the scene are dropped before the runtime that hosts their objects is
    // destroyed.
    void TearDown() override {
        scene = {};
        runtime.reset();
    }

    /// A fresh runtime with the catalogue and the result scene registered (not yet loaded).
    /// Preferences and the profile live in the runtime's data folder, so they start empty.
    void Restart() {
        scene = {};
        // The old runtime is destroyed before the new one is constructed. Assigning the new one
        // directly would build it while the old one was still alive.
        runtime.reset();
        // The fakes belong to the fixture and outlive each runtime, so they are emptied by hand.
        // Otherwise counts would add up over the cases of one test, and a check such as one banner
        // per opening would fail from the second case on.
        fakes.ads = {};
        fakes.analytics = {};
        runtime = std::make_unique<testsupport::HeadlessRuntime>();
        // The builder runs on each load and refills `scene`, so after a second load the handles
        // point at the newest result screen.
        engine::SceneManager::Register(SceneID::GameResult, "GameResult",
                                       [this] { scene = BuildResultScene(); });
        // Targets of the buttons; tests never step into them.
        engine::SceneManager::Register(SceneID::LoadingScene, "LoadingScene", [] {});
        engine::SceneManager::Register(SceneID::MainGame, "MainGame", [] {});
        pm = ProfileManager::Instance();
        pm->Initialize();
        gm = GameManager::Instance();
        gm->UI_EnableSongDaily = false;
        // Emptied first because the loop below appends; a restart must end with exactly six songs,
        // not with a second set of them.
        gm->ListSong = {};
        for (int id = 1; id <= 6; ++id) {
            SongDataModel song;
            song.ID = id;
            song.Name = "song " + std::to_string(id);
            song.Price = id <= 3 ? ItemPrice(PriceType::Free, 0) : ItemPrice(PriceType::Ads, 1);
            gm->ListSong.ListSong.push_back(song);
        }
        // A copy of the catalogue entry, so a test can edit the current song without changing what
        // the catalogue returns for the same ID.
        gm->CurrentSong = std::make_shared<SongDataModel>(*gm->GetSongData(PLAYED_SONG));
        // These totals feed the texts checked later: 120 of 150 tiles gives "80%", and 90 perfect
        // tiles gives "Perfect: 90/150".
        GlimmersetGamePlay::NumTileConsumed = 120;
        GlimmersetGamePlay::NumPerfectTiles = 90;
        GlimmersetGamePlay::CountListTileData = 150;
        runtime->Step();
    }

    /// Loads the result scene after a run with these stars and score; runs its first frame.
    void OpenResult(int stars, int score) {
        // Set before the load, since the scene saves and shows the run while it opens.
        gm->Song_CurrentStar = stars;
        gm->Song_CurrentScore = score;
        engine::SceneManager::LoadScene(SceneID::GameResult);
        runtime->Step(2);
        // A fatal assertion needs a function returning void, so the tests read the opened screen
        // from `scene` instead of from a return value.
        ASSERT_NE(scene.controller, nullptr);
    }

    // Looks only at objects with a Button component and returns the first whose name matches
    // exactly, or null when there is none.
    static engine::GameObject* Find(const std::string& name) {
        for (engine::Button* b : engine::FindObjectsOfType<engine::Button>()) {
            if (b->gameObject()->name() == name)
                return b->gameObject();
        }
        return nullptr;
    }
    // Runs the button's handlers directly, without a touch and without looking at whether the
    // object is active. A test that cares about visibility has to check activeSelf itself.
    static void Click(const std::string& name) {
        engine::GameObject* button = Find(name);
        ASSERT_NE(button, nullptr) << name;
        button->GetComponent<engine::Button>()->onClick.Invoke();
    }
    // Compares the whole text, so "80%" is not found inside a longer label.
    static bool HasText(const std::string& text) {
        for (const engine::Text* t : engine::FindObjectsOfType<engine::Text>()) {
            if (t->text == text)
                return true;
        }
        return false;
    }
    // Returns the active free-song popup, or null when there is no popup manager or no such popup
    // is active. The activeSelf test matters because a closed popup's object still exists, only
    // inactive.
    UIPopUpFreeSong* Gift() const {
        if (scene.popups == nullptr)
            return nullptr;
        for (engine::GameObject* p : scene.popups->Popups()) {
            if (auto* gift = p->GetComponent<UIPopUpFreeSong>(); gift != nullptr && p->activeSelf())
                return gift;
        }
        return nullptr;
    }
    // The catalogue lookup is dereferenced unchecked, so the ID must be one of the seeded songs, 1
    // to 6.
    bool Owns(int songID) const { return pm->IsOwnedSongPremium(*gm->GetSongData(songID)); }
    // Matches a complete line at any position. Lines pile up until a restart or until the test
    // clears them.
    bool Logged(const std::string& line) const {
        const std::vector<std::string>& lines = fakes.analytics.lines;
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    /// An interstitial loaded and allowed by the timing rule.
    void LoadInterstitial() {
        // Both flags are needed, as either one alone shows no interstitial. They must be set after
        // a restart, which clears them, and before the result is opened.
        fakes.ads.interstitialLoaded = true;
        fakes.ads.enoughTime = true;
    }
    /// Whether the play scene was asked for through the loading scene with `songID` current.
    bool PlayedThroughTheEntry(int songID) const {
        return CVSceneManager::Instance()->NewTargetScene == SceneID::MainGame &&
               gm->CurrentSong->ID == songID;
    }

    // Declared before the runtime, so it is constructed earlier and destroyed later than the
    // runtime.
    testsupport::FakeServices fakes;
    std::unique_ptr<testsupport::HeadlessRuntime> runtime;
    ResultSceneObjects scene;
    ProfileManager* pm = nullptr;
    GameManager* gm = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Saving the result

TEST_F(ResultScreenTest, BestStarsAndScoreAreOnlyRaisedNeverLowered) {
    // The two bests are kept independently: with 2 stars and 800 saved, a run of 3 stars and 700
    // leaves 3 stars and 800.
    struct Case {
        const char* name;
        int savedStars, savedScore;
        int stars, score;
        int expectedStars, expectedScore;
    } cases[] = {
        {"first result is stored", 0, 0, 2, 500, 2, 500},
        {"worse run keeps both bests", 3, 900, 2, 500, 3, 900},
        {"zero stars still raise the score", 1, 100, 0, 300, 1, 300},
        {"more stars with a lower score", 2, 800, 3, 700, 3, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty preferences; otherwise the bests stored by one case would be
        // the saved values of the next.
        Restart();
        // A zero in the table means nothing is saved beforehand, which leaves the profile as it is
        // on a first play.
        if (c.savedStars > 0)
            pm->Music_TakeStar(PLAYED_SONG, c.savedStars);
        if (c.savedScore > 0)
            pm->Music_TakeHighscore(PLAYED_SONG, c.savedScore);
        OpenResult(c.stars, c.score);
        EXPECT_EQ(pm->Music_GetStarTaked(PLAYED_SONG), c.expectedStars);
        EXPECT_EQ(pm->Music_GetHighscoreTaked(PLAYED_SONG), c.expectedScore);
        // The screen shows this run, not the saved bests.
        EXPECT_TRUE(HasText(std::to_string(c.score)));
        EXPECT_TRUE(HasText("song 2"));
        EXPECT_TRUE(HasText("Perfect: 90/150"));
        EXPECT_TRUE(HasText("80%"));
        EXPECT_TRUE(Logged("song_end song_name= song_mode=Free")) << "the price type by its name";
        EXPECT_EQ(fakes.ads.bannerShows, 1);
    }
}

TEST_F(ResultScreenTest, StarRevealShowsThisRunsStarsAndPlaysTheirSound) {
    struct Case {
        int savedStars, stars;
        std::string lastSound;
    } cases[] = {
        {3, 2, "event:/MiniGame/tq_star_2"},  // the reveal shows 2 though 3 stay saved
        {0, 3, "event:/MiniGame/tq_star_3"},
        {0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        Restart();
        if (c.savedStars > 0)
            pm->Music_TakeStar(PLAYED_SONG, c.savedStars);
        OpenResult(c.stars, 100);
        runtime->Step(150);  // 2.5 s of game time
        auto* stars = scene.controller->m_uiStar;
        EXPECT_EQ(stars->ShownStars(), c.stars);
        for (int i = 0; i < UIStarDisplay::STAR_COUNT; ++i) {
            // Stars fill from index 0: for a run of 2, images 0 and 1 carry the star sprite and
            // image 2 does not.
            EXPECT_EQ(stars->imgStar[static_cast<size_t>(i)]->sprite == stars->spriteStar, i < c.stars) << i;
        }
        const std::string& last = SoundManager::Instance()->LastSoundPlayed();
        // With no stars some other sound may still have been the last one, so only the absence of
        // a star sound is checked.
        if (c.lastSound.empty())
            EXPECT_EQ(last.find("tq_star"), std::string::npos) << last;
        else
            EXPECT_EQ(last, c.lastSound);
    }
}

// ---------------------------------------------------------------------------------------------
// Next songs

TEST_F(ResultScreenTest, NextSongsOfTheResultRuleAreListedWithoutThePlayedSong) {
    OpenResult(1, 100);
    // The expected list comes from the same rule with the same arguments instead of fixed IDs.
    // Comparing row by row works only while repeated calls return the same songs in the same
    // order.
    std::vector<SongDataModel> expected = gm->Music_GetRandomSongResult(gm->CurrentSong.get(), 10, 0);
    ASSERT_FALSE(expected.empty());
    // Taken before the played song is removed, because the next song is the head of the rule's
    // list while the rows are the filtered list.
    const int firstOffered = expected.front().ID;
    std::erase_if(expected, [](const SongDataModel& s) { return s.ID == PLAYED_SONG; });

    const std::vector<SongDataModel>& rows = scene.controller->m_songList->Songs();
    // Fatal on purpose: the loop below indexes both lists by the same position.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].ID, expected[i].ID) << i;
    ASSERT_TRUE(scene.controller->NextSong().has_value());
    EXPECT_EQ(scene.controller->NextSong()->ID, firstOffered);
    ASSERT_TRUE(scene.controller->NextSongAds().has_value());
    // Songs 1 to 3 are free, so 4 is the first song in the catalogue that needs an ad.
    EXPECT_EQ(scene.controller->NextSongAds()->ID, 4);

    // The first row's cell shows the song, its number from 1, and play or unlock by ownership.
    auto* list = scene.controller->m_songList->m_scroller;
    engine::GameObject* cell = list->CellAt(0);
    ASSERT_NE(cell, nullptr);
    auto* item = cell->GetComponent<TQ_UISongListItem>();
    EXPECT_EQ(item->m_txtSongName->text, rows[0].Name);
    EXPECT_EQ(item->m_txtIndex->text, "1");
    const bool owned = Owns(rows[0].ID);
    EXPECT_EQ(item->m_btnPlay->activeSelf(), owned);
    EXPECT_EQ(item->m_btnPlayAds->activeSelf(), !owned);

    // The plain and the ad button exclude each other. Which one is expected follows from
    // ownership, because the rule decides which song comes first.
    const bool nextOwned = Owns(firstOffered);
    EXPECT_EQ(scene.controller->m_btnNext->activeSelf(), nextOwned);
    EXPECT_EQ(scene.controller->m_btnNextAds->activeSelf(), !nextOwned);
}

// ---------------------------------------------------------------------------------------------
// Routing

TEST_F(ResultScreenTest, ReplayLoadsTheSongThroughTheLoadingSceneAndHomeGoesHome) {
    OpenResult(2, 100);
    CVSceneManager* scenes = CVSceneManager::Instance();
    Click("ButtonReplay");
    EXPECT_EQ(scenes->NewTargetScene, SceneID::MainGame);
    EXPECT_FALSE(static_cast<bool>(scenes->LoadingAction())) << "the song load is under way already";
    EXPECT_EQ(gm->CurrentSong->ID, PLAYED_SONG);
    EXPECT_EQ(SoundManager::Instance()->LastSoundPlayed(), SoundManager::BUTTON_SOUND);

    // No frame has run since the replay click, so the result scene is still there and its home
    // button can be pressed.
    Click("ButtonHome");
    EXPECT_EQ(scenes->NewTargetScene, SceneID::MenuHome);
    EXPECT_FALSE(static_cast<bool>(scenes->LoadingAction()));
}

TEST_F(ResultScreenTest, ReplayPlaysTheSongAsEveryPlayEntryDoesAndLogsItsStart) {
    // A built-in song, so its audio loads at once.
    gm->CurrentSong->SongNameDownload = "fur_elise";
    // Changes only the current song's copy, and does so before the result opens.
    gm->CurrentSong->IsLocal = true;
    OpenResult(2, 100);
    Click("ButtonReplay");
    CVSceneManager* scenes = CVSceneManager::Instance();
    // The action is empty when the load is already under way, so it is run only if there is one.
    if (auto action = scenes->LoadingAction())
        action();  // what the loading scene runs before the play scene
    SoundManager* sound = SoundManager::Instance();
    ASSERT_EQ(sound->CurrentSongLoaded(), PLAYED_SONG);
    // The length must exceed one second for the check below to tell the cases apart. A wrapped
    // seek would land near 0.5, and that is below the length minus 0.5 only when the length is
    // above 1.
    ASSERT_GT(sound->SoundLength, 1.0f);

    // The play load does not loop: a seek past the end stays at the end instead of wrapping
    // to the start, where the play scene would hear the song begin again.
    sound->PlaySong(sound->SoundLength + 0.5f);
    EXPECT_GT(sound->GetCurrentSongTime(), sound->SoundLength - 0.5f);
    EXPECT_TRUE(Logged("song_start id=2"));
}

TEST_F(ResultScreenTest, ButtonsDoNothingWhileTheInterstitialIsOnScreen) {
    LoadInterstitial();
    // Keeps the fake interstitial open until the test closes it, so the waiting state can be
    // observed.
    fakes.ads.holdInterstitialClose = true;
    OpenResult(2, 100);
    ASSERT_TRUE(scene.controller->IsWaitInterstitialAds());
    EXPECT_EQ(fakes.ads.countGamePlay, 1) << "the game counts for the interstitial rule";
    EXPECT_EQ(fakes.ads.placements, std::vector<std::string>{""});
    CVSceneManager* scenes = CVSceneManager::Instance();
    // A marker that is none of the target scenes, so any routing by a button shows up as a change.
    scenes->NewTargetScene = -1;
    for (const char* button : {"ButtonReplay", "ButtonHome", "ButtonNext", "ButtonNextAds"}) {
        // Only one of the two next buttons is active, and Click would fire the hidden one too, so
        // visibility is checked first.
        if (Find(button) != nullptr && Find(button)->activeSelf())
            Click(button);
    }
    EXPECT_EQ(scenes->NewTargetScene, -1);

    // The same home button works once the ad is closed, which shows that the wait was what held it
    // back.
    fakes.ads.CloseInterstitial();
    EXPECT_FALSE(scene.controller->IsWaitInterstitialAds());
    Click("ButtonHome");
    EXPECT_EQ(scenes->NewTargetScene, SceneID::MenuHome);
}

TEST_F(ResultScreenTest, OwnedNextSongPlaysAtOnce) {
    // With 4, 5 and 6 unlocked the whole catalogue is owned, so the next song is owned whichever
    // one the rule puts first.
    pm->UnlockSongPremium(*gm->GetSongData(4));
    pm->UnlockSongPremium(*gm->GetSongData(5));
    pm->UnlockSongPremium(*gm->GetSongData(6));
    OpenResult(1, 100);
    ASSERT_TRUE(scene.controller->NextSong().has_value());
    ASSERT_TRUE(Owns(scene.controller->NextSong()->ID));
    ASSERT_TRUE(scene.controller->m_btnNext->activeSelf());
    Click("ButtonNext");
    const int next = scene.controller->NextSong()->ID;
    EXPECT_TRUE(PlayedThroughTheEntry(next));
    // The song's load is still waiting as an action for the loading scene, unlike the replay of
    // the current song, which leaves none.
    EXPECT_TRUE(static_cast<bool>(CVSceneManager::Instance()->LoadingAction()));
    EXPECT_TRUE(Logged("song_start id=" + std::to_string(next))) << "the short form of the song start";
    EXPECT_EQ(fakes.ads.rewardedRequests, 0);
}

// ---------------------------------------------------------------------------------------------
// Unlocking by rewarded ad

TEST_F(ResultScreenTest, LockedNextSongWithoutAnAdChangesNothing) {
    OpenResult(1, 100);
    ASSERT_TRUE(scene.controller->NextSong().has_value());
    const int next = scene.controller->NextSong()->ID;
    // Guards the premise: if the first offered song were owned, the ad button would not be the one
    // in use.
    ASSERT_FALSE(Owns(next));
    CVSceneManager* scenes = CVSceneManager::Instance();
    scenes->NewTargetScene = -1;

    Click("ButtonNextAds");
    // The locked song's cell unlock button takes the same way.
    engine::GameObject* cell = scene.controller->m_songList->m_scroller->CellAt(0);
    ASSERT_NE(cell, nullptr);
    auto* item = cell->GetComponent<TQ_UISongListItem>();
    ASSERT_FALSE(Owns(item->SongData()->ID));
    item->OnButtonPlayAds();

    // Each request is recorded with its placement even though no ad was loaded: first the next
    // button, then the list cell.
    EXPECT_EQ(fakes.ads.placements, (std::vector<std::string>{"result_next", "unlock_song"}));
    EXPECT_FALSE(Owns(next));
    EXPECT_FALSE(Owns(item->SongData()->ID));
    EXPECT_EQ(scenes->NewTargetScene, -1);
    EXPECT_EQ(gm->CurrentSong->ID, PLAYED_SONG);
}

TEST_F(ResultScreenTest, WatchedRewardedAdUnlocksAndPlaysTheNextSong) {
    fakes.ads.rewardedLoaded = true;
    fakes.ads.rewardSucceeds = true;
    OpenResult(1, 100);
    // Read before the click, so the later checks refer to the song that was offered and not to
    // whatever is next after the unlock.
    const int next = scene.controller->NextSong()->ID;
    ASSERT_FALSE(Owns(next));
    Click("ButtonNextAds");
    EXPECT_EQ(fakes.ads.placements, std::vector<std::string>{"result_next"});
    EXPECT_TRUE(Logged("view_ads_to_unlock_song"));
    EXPECT_TRUE(Owns(next));
    EXPECT_TRUE(PlayedThroughTheEntry(next));
}

// ---------------------------------------------------------------------------------------------
// Free-song gift

TEST_F(ResultScreenTest, EveryThirdShownInterstitialUnlocksTheOfferedSong) {
    // The stored counter returns to 0 on the third view while the popup still shows three. The bar
    // fills by (views - 1) / 2: 0 at one view, 0.5 at two and 1 at three.
    struct View {
        int counterAfter;
        float progress;
        bool claim;
        bool unlocked;
    } views[] = {
        {1, 0.0f, false, false}, {2, 0.5f, false, false}, {0, 1.0f, true, true}, {1, 0.0f, false, true}};
    int view = 0;
    for (const View& v : views) {
        SCOPED_TRACE(view);
        // The runtime keeps its data folder between results, as one run of the game.
        scene = {};
        LoadInterstitial();
        OpenResult(1, 100);
        UIPopUpFreeSong* gift = Gift();
        ASSERT_NE(gift, nullptr);
        // The default of -1 tells a missing key from a stored 0, which is the expected value after
        // the third view.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::COUNT_VIEW_INTERSTITIAL, -1),
                  v.counterAfter);
        // Views 0, 1 and 2 show 1, 2 and 3 watched ads; view 3 starts the next round at 1.
        EXPECT_EQ(gift->TimeWatchAd(), view == 3 ? 1 : view + 1);
        EXPECT_FLOAT_EQ(gift->m_imgPercent->fillAmount, v.progress);
        EXPECT_EQ(gift->m_btnClaim->activeSelf(), v.claim);
        for (size_t i = 0; i < gift->m_imgTicks.size(); ++i)
            EXPECT_EQ(gift->m_imgTicks[i]->sprite == gift->m_sprTick[1],
                      static_cast<int>(i) < gift->TimeWatchAd());
        if (view < 3) {
            // Song 4 is the one on offer for the first three views and becomes owned on the third.
            EXPECT_EQ(Owns(4), v.unlocked);
            if (v.unlocked) {
                // The gift's cell and the next-song list are drawn again with the song owned.
                EXPECT_TRUE(gift->m_songItem->m_btnPlay->activeSelf());
                EXPECT_FALSE(gift->m_songItem->m_btnPlayAds->activeSelf());
            }
        } else {
            EXPECT_EQ(gift->m_songItem->SongData()->ID, 5) << "the next locked song is offered";
        }
        EXPECT_TRUE(Logged("popup_free_song_show"));
        // Emptied so that the whole log can be compared after closing, which proves that closing
        // writes exactly one line.
        fakes.analytics.lines.clear();
        Click("ButtonClose");
        EXPECT_FALSE(gift->gameObject()->activeSelf());
        EXPECT_EQ(fakes.analytics.lines, std::vector<std::string>{"popup_free_song_close"});
        ++view;
    }
}

TEST_F(ResultScreenTest, FirstThreeStarResultUnlocksTheFirstOfferedSongWhenConfigured) {
    struct Case {
        const char* name;
        bool flag;
        int savedStars;
        bool unlocks;
    } cases[] = {
        {"first three stars", true, 0, true},
        {"three stars again", true, 3, false},
        {"flag off", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Starts from a copy of the current configuration, so the flag is the only setting that
        // differs between the cases. It is applied after the restart and before the opening, when
        // the unlock is decided.
        RemoteConfigDataModel config = gm->RemoteConfigData();
        config.Result_UnlockSongIfCompleted = c.flag;
        gm->UpdateNewRemoteconfig(config, false);
        if (c.savedStars > 0)
            pm->Music_TakeStar(PLAYED_SONG, c.savedStars);
        // Every case ends with three stars and no interstitial loaded, so the free-song gift
        // cannot be what unlocks the song.
        OpenResult(3, 100);
        ASSERT_TRUE(scene.controller->NextSong().has_value());
        const int next = scene.controller->NextSong()->ID;
        EXPECT_EQ(Owns(next), c.unlocks);
        EXPECT_EQ(scene.controller->m_btnNext->activeSelf(), c.unlocks);
        engine::GameObject* cell = scene.controller->m_songList->m_scroller->CellAt(0);
        ASSERT_NE(cell, nullptr);
        auto* item = cell->GetComponent<TQ_UISongListItem>();
        // Row 0 must be the offered song, or the button check below would say something about a
        // different one.
        ASSERT_EQ(item->SongData()->ID, next);
        EXPECT_EQ(item->m_btnPlay->activeSelf(), c.unlocks) << "the list is drawn again";
    }
}

TEST_F(ResultScreenTest, NoInterstitialShownMeansNoGiftAndNoViewCounted) {
    struct Case {
        const char* name;
        bool loaded;
        bool enoughTime;
    } cases[] = {{"nothing loaded", false, true}, {"the timing rule refuses", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Set after the restart, which clears the fakes. Each case fails exactly one of the two
        // conditions for showing the ad.
        fakes.ads.interstitialLoaded = c.loaded;
        fakes.ads.enoughTime = c.enoughTime;
        OpenResult(3, 100);
        EXPECT_EQ(fakes.ads.interstitialShows, 0);
        // The finished game is counted for the timing rule even when no interstitial is shown.
        EXPECT_EQ(fakes.ads.countGamePlay, 1);
        EXPECT_EQ(Gift(), nullptr);
        // The key must be absent altogether; a stored 0 would mean that a round of three views had
        // been completed.
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(CVPlayerPrefsDefine::COUNT_VIEW_INTERSTITIAL));
        EXPECT_FALSE(scene.controller->IsWaitInterstitialAds());
    }
}

}  // namespace
