/*
 * Checks what a player owns and how unlocking changes it, for songs, themes, avatars, frames,
 * favourites and albums paid for with ads. Ownership follows from the item's price, the tier, the
 * subscription flag and the unlocked lists, which the tests set directly in pm->UserData. Changes
 * are mostly run through SaveOf, which tells whether an operation asked for no save, an ordinary
 * one or a forced one. The lists and the events recorded by the fixture's listeners are then
 * compared with what the operation should have added.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "framework/EventDispatcher.h"
#include "framework/VelourinEventID.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/World.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"
#include "profile/UserProfileDatabase.h"
#include "tests/profile/ProfileTestSupport.h"
#include "tests/support/Headless.h"

namespace {

using profiletest::SaveRequest;
using profiletest::SaveRequestOf;

// Fills just the fields these tests use. An ad price gets the value 1, other price types 0.
SongDataModel Song(int id, PriceType type) {
    SongDataModel song;
    song.ID = id;
    song.Name = "song " + std::to_string(id);
    song.Price = ItemPrice(type, type == PriceType::Ads ? 1 : 0);
    return song;
}

/// A started profile manager on the home scene, with the unlock events recorded (the song
/// id for "user_unlock_song", -1 when its payload is not a song).
class OwnershipTest : public ::testing::Test {
protected:
    // The order matters: the table is reloaded and the home scene entered before the manager
    // starts, and the listeners are added last, so events from the start-up are not recorded.
    void SetUp() override {
        UserProfileDatabase::ReloadForTesting();
        profiletest::EnterHomeScene();
        pm = ProfileManager::Instance();
        pm->Initialize();
        runtime.Step();
        // Clears any save the start-up left pending, so that SaveOf reports just the request of
        // the operation it runs.
        pm->FlushPendingSave();
        EventDispatcher* bus = EventDispatcher::Instance();
        tokens.push_back(
            bus->RegisterListener(VelourinEventID::UserUnlockASong, [this](const EventParam& param) {
                // The pointer form of any_cast gives null for another payload type instead of
                // throwing, so a wrong payload shows up as -1 in the list.
                const auto* song = std::any_cast<SongDataModel>(&param);
                unlockedSongEvents.push_back(song != nullptr ? song->ID : -1);
            }));
        tokens.push_back(bus->RegisterListener(VelourinEventID::User_UnlockNewAvatarNFrame,
                                               [this](const EventParam&) { ++badgeEvents; }));
    }
    // The listeners capture this, so they must be removed before the fixture is destroyed. The
    // check avoids asking for a dispatcher that no longer exists.
    void TearDown() override {
        if (EventDispatcher::HasInstance()) {
            for (ListenerToken& token : tokens)
                EventDispatcher::Instance()->RemoveListener(token);
        }
    }
    SaveRequest SaveOf(const std::function<void()>& op) { return SaveRequestOf(runtime, *pm, op); }
    // Writes both fields directly, so a row can combine any tier with either subscription state.
    void SetPaidState(UserPremiumType tier, bool subscribed) {
        pm->UserData.PremiumType = tier;
        pm->UserData.IsSubscription = subscribed;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    testsupport::HeadlessRuntime runtime;
    ProfileManager* pm = nullptr;
    std::vector<ListenerToken> tokens;
    std::vector<int> unlockedSongEvents;
    int badgeEvents = 0;
};

// In these rows a free price, an unlock or a subscription satisfies both tests. Gold satisfies
// IsOwnedSongPremium alone, and Silver satisfies neither. Code that picks the wrong test therefore
// differs for Gold players without a subscription.
TEST_F(OwnershipTest, SongOwnershipByPriceTypeTierSubscriptionAndUnlock) {
    struct Row {
        PriceType price;
        UserPremiumType tier;
        bool subscribed;
        bool unlocked;
        bool ownedPremium;  // IsOwnedSongPremium
        bool owned;         // IsOwnSong
    };
    using T = UserPremiumType;
    const std::vector<Row> rows = {
        {PriceType::Free, T::None, false, false, true, true},
        {PriceType::Ads, T::None, false, false, false, false},
        {PriceType::Ads, T::None, false, true, true, true},
        {PriceType::Ads, T::Silver, false, false, false, false},
        {PriceType::Ads, T::Gold, false, false, true, false},
        {PriceType::Ads, T::None, true, false, true, true},
        {PriceType::VIP, T::None, false, false, false, false},
        {PriceType::VIP, T::Silver, false, false, false, false},
        {PriceType::VIP, T::Gold, false, false, true, false},
        {PriceType::VIP, T::None, true, false, true, true},
        {PriceType::Coin, T::None, false, true, true, true},
        {PriceType::Level, T::Gold, true, false, true, true},
        {PriceType::DailyReward, T::Silver, false, false, false, false},
    };
    for (const Row& row : rows) {
        // The rows have no name, so the failure trace spells out their inputs, with the enums as
        // numbers.
        SCOPED_TRACE(testing::Message()
                     << "price " << static_cast<int>(row.price) << " tier " << static_cast<int>(row.tier)
                     << " subscribed " << row.subscribed << " unlocked " << row.unlocked);
        SetPaidState(row.tier, row.subscribed);
        // Song 8 is in the list in every row, so a non-empty list is not enough: the test passes
        // only if 42 itself is looked up.
        pm->UserData.ListSongOwned = row.unlocked ? std::vector<int>{8, 42} : std::vector<int>{8};
        const SongDataModel song = Song(42, row.price);
        EXPECT_EQ(pm->IsOwnedSongPremium(song), row.ownedPremium);
        EXPECT_EQ(pm->IsOwnSong(song), row.owned);
    }
}

// Each kind of item has its own rule: themes open with Gold or a subscription, paid avatars with
// Silver or Gold, and paid frames with Gold alone. A subscription without a tier opens neither
// avatars nor frames.
TEST_F(OwnershipTest, ThemesAvatarsAndFramesByTier) {
    // Avatar 0 and frame 0 are free in the shipped table; avatar 3 and frame 2 cost an ad.
    const auto& db = UserProfileDatabase::Instance();
    // These stop the test at once if the table's prices change, since the rows below would then
    // fail for a misleading reason.
    ASSERT_TRUE(db.GetAvatar(0)->IsFree());
    ASSERT_FALSE(db.GetAvatar(3)->IsFree());
    ASSERT_TRUE(db.GetFrame(0)->IsFree());
    ASSERT_FALSE(db.GetFrame(2)->IsFree());
    // Emptied so that in the rows below just the price and the tier decide.
    pm->UserData.AvatarUnlocked = {};
    pm->UserData.FrameUnlocked = {};

    struct Row {
        UserPremiumType tier;
        bool subscribed;
        bool paidTheme;
        bool paidAvatar;
        bool paidFrame;
    };
    using T = UserPremiumType;
    const std::vector<Row> rows = {
        {T::None, false, false, false, false},
        {T::Silver, false, false, true, false},
        {T::Gold, false, true, true, true},
        {T::None, true, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "tier " << static_cast<int>(row.tier) << " subscribed " << row.subscribed);
        SetPaidState(row.tier, row.subscribed);
        // No theme is free by price: the first theme id is owned like any other.
        EXPECT_EQ(pm->IsThemeOwned(0), row.paidTheme);
        EXPECT_EQ(pm->IsThemeOwned(5), row.paidTheme);
        EXPECT_TRUE(pm->IsAvatarUnlocked(0));
        EXPECT_EQ(pm->IsAvatarUnlocked(3), row.paidAvatar);
        EXPECT_TRUE(pm->IsFrameUnlocked(0));
        EXPECT_EQ(pm->IsFrameUnlocked(2), row.paidFrame);
    }
    // With no tier and no subscription, the unlocked lists are the one thing left that can grant
    // the paid items.
    SetPaidState(T::None, false);
    pm->UserData.ListThemeUnlocked = {5};
    pm->UserData.AvatarUnlocked = {3};
    pm->UserData.FrameUnlocked = {2};
    EXPECT_TRUE(pm->IsThemeOwned(5));
    EXPECT_TRUE(pm->IsAvatarUnlocked(3));
    EXPECT_TRUE(pm->IsFrameUnlocked(2));
    EXPECT_FALSE(pm->IsThemeOwned(0)) << "only the unlocked theme is owned";
}

// An unlock of a song already owned, by an earlier unlock or a free price, does nothing: no second
// entry, no event and no save.
TEST_F(OwnershipTest, SongUnlocksAppendOncePostTheSongAndSave) {
    const SongDataModel song = Song(7, PriceType::Ads);
    EXPECT_EQ(SaveOf([&] { pm->UnlockSongPremium(song); }), SaveRequest::Ordinary);
    EXPECT_EQ(SaveOf([&] { pm->UnlockSongPremium(song); }), SaveRequest::None);
    EXPECT_EQ(SaveOf([&] { pm->UnlockSongPremium(Song(1, PriceType::Free)); }), SaveRequest::None);
    EXPECT_EQ(pm->UserData.ListSongOwned, (std::vector<int>{7}));
    EXPECT_EQ(unlockedSongEvents, (std::vector<int>{7}));

    // A Gold player already owns the song for the premium test, but the album unlock's test
    // has no tier, so it still records it.
    SetPaidState(UserPremiumType::Gold, false);
    pm->UnlockSongPremium(Song(8, PriceType::VIP));
    EXPECT_EQ(pm->UserData.ListSongOwned, (std::vector<int>{7}));
    // From this album 8 is added although the player is Gold, 7 is skipped as already listed, 1 is
    // skipped as free, and 9 is added. The list grows from {7} to {7, 8, 9}, with one event for
    // each song added.
    const std::vector<SongDataModel> album = {Song(8, PriceType::VIP), Song(7, PriceType::Ads),
                                              Song(1, PriceType::Free), Song(9, PriceType::Ads)};
    EXPECT_EQ(SaveOf([&] { pm->UnlockListSongs(album); }), SaveRequest::Forced);
    EXPECT_EQ(pm->UserData.ListSongOwned, (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(unlockedSongEvents, (std::vector<int>{7, 8, 9}));
    // An empty album asks for no save, unlike the forced one above.
    EXPECT_EQ(SaveOf([&] { pm->UnlockListSongs({}); }), SaveRequest::None);

    pm->UnlockSongOptional(Song(3, PriceType::Ads));
    EXPECT_EQ(unlockedSongEvents.back(), 3);
    EXPECT_EQ(pm->UserData.ListSongOwned.size(), 3u) << "the event alone unlocks nothing";
}

// Themes ask for a forced save, avatars and frames for an ordinary one, and repeating an unlock
// asks for none. A new avatar or frame goes into two lists: the lasting unlocks and the badges
// that are cleared separately.
TEST_F(OwnershipTest, ThemeAvatarAndFrameUnlocksAndTheirBadges) {
    // Id 0 starts as unlocked without a badge, so the badge lists below can hold only what these
    // calls add.
    pm->UserData.AvatarUnlocked = {0};
    pm->UserData.FrameUnlocked = {0};
    pm->UserData.NewAvatarUnlocked.clear();
    pm->UserData.NewFrameUnlocked.clear();

    EXPECT_EQ(SaveOf([&] { pm->UnlockTheme(4); }), SaveRequest::Forced);
    EXPECT_EQ(SaveOf([&] { pm->UnlockTheme(4); }), SaveRequest::None);
    EXPECT_EQ(pm->UserData.ListThemeUnlocked, (std::vector<int>{4}));

    EXPECT_EQ(SaveOf([&] { pm->UnlockAvatar(3); }), SaveRequest::Ordinary);
    EXPECT_EQ(SaveOf([&] { pm->UnlockAvatar(3); }), SaveRequest::None);
    EXPECT_EQ(SaveOf([&] { pm->UnlockAvatar(0); }), SaveRequest::None) << "already a player's avatar";
    EXPECT_EQ(SaveOf([&] { pm->UnlockFrame(2); }), SaveRequest::Ordinary);
    pm->UnlockFrame(5);
    EXPECT_EQ(pm->UserData.AvatarUnlocked, (std::vector<int>{0, 3}));
    // Avatar 0 is absent here because its unlock was refused as a repeat, so it earned no badge.
    EXPECT_EQ(pm->UserData.NewAvatarUnlocked, (std::vector<int>{3}));
    EXPECT_EQ(pm->UserData.FrameUnlocked, (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(pm->UserData.NewFrameUnlocked, (std::vector<int>{2, 5}));

    // Clearing a non-empty badge list posts one event and forces a save. Avatars and frames share
    // the same event, which is why the count goes on to 2 when the frames are cleared.
    EXPECT_EQ(SaveOf([&] { pm->ClearNewAvatarUnlocked(); }), SaveRequest::Forced);
    EXPECT_EQ(badgeEvents, 1);
    EXPECT_EQ(SaveOf([&] { pm->ClearNewAvatarUnlocked(); }), SaveRequest::None);
    EXPECT_EQ(badgeEvents, 1) << "an empty badge list posts nothing";
    EXPECT_EQ(SaveOf([&] { pm->ClearNewFrameUnlocked(); }), SaveRequest::Forced);
    EXPECT_EQ(badgeEvents, 2);
    EXPECT_TRUE(pm->UserData.NewAvatarUnlocked.empty());
    EXPECT_TRUE(pm->UserData.NewFrameUnlocked.empty());
    EXPECT_EQ(pm->UserData.AvatarUnlocked, (std::vector<int>{0, 3})) << "clearing badges keeps the unlocks";
}

// One call serves both directions: an absent song is appended at the end, a present one is removed
// by its id. Both ask for an ordinary save, and the other entries keep their place: {3}, {3, 5},
// {3}.
TEST_F(OwnershipTest, FavouritesToggle) {
    pm->UserData.ListSongFavorited = {3};
    EXPECT_EQ(SaveOf([&] { pm->ChangeSongFavoriteStatus(5); }), SaveRequest::Ordinary);
    EXPECT_TRUE(pm->IsFavoritedSong(5));
    EXPECT_EQ(pm->ListSongFavorite(), (std::vector<int>{3, 5}));
    EXPECT_EQ(SaveOf([&] { pm->ChangeSongFavoriteStatus(5); }), SaveRequest::Ordinary);
    EXPECT_FALSE(pm->IsFavoritedSong(5));
    EXPECT_EQ(pm->ListSongFavorite(), (std::vector<int>{3})) << "toggling twice restores the list";
}

TEST_F(OwnershipTest, AlbumAdsAreCountedAndThePricedCountUnlocksItsSongs) {
    GameManager* gm = GameManager::Instance();
    // The albums belong to the GameManager singleton, so they are reset before the catalogue is
    // put in place and again at the end.
    gm->ResetAlbumsForTesting();
    ListSongServersConfig catalogue;
    // Ids 1 to 3 are free and 4 to 10 cost an ad, so an album may be partly owned before any ad is
    // watched.
    for (int id = 1; id <= 10; ++id)
        catalogue.ListSong.push_back(Song(id, id <= 3 ? PriceType::Free : PriceType::Ads));
    gm->ListSong = catalogue;
    const std::vector<ListSongAlbum>* albums = gm->GetAllSongAlbums();
    ASSERT_NE(albums, nullptr);
    // Points into the manager's own album list, so the reset at the end must come after its last
    // use. The loop has no break: with several albums of three ads, the last one is taken.
    const ListSongAlbum* priced = nullptr;
    for (const ListSongAlbum& album : *albums) {
        if (album.Price.Value == 3)
            priced = &album;
    }
    ASSERT_NE(priced, nullptr) << "the shipped list has an album of three ads";
    const std::vector<SongDataModel> songs = gm->Music_GetListSongByID(priced->SongIDs);
    const int ownedBefore = gm->CalculateSongOwnedInAListSong(songs);
    // Some song must still be locked, or the later check that two ads unlock nothing would prove
    // nothing.
    ASSERT_LT(ownedBefore, static_cast<int>(songs.size()));

    // What the album screen does after each rewarded ad.
    auto watchAd = [&] {
        // Counting comes first because it creates the album's entry, which the next line
        // dereferences; before the first ad the lookup gives null. It also makes the third ad the
        // one that unlocks, as 3 >= 3.
        pm->CountAdsWatchedOfSongAlbum(priced->ID);
        if (pm->FindSongAlbumModelWithID(priced->ID)->CountAdsWatched >= priced->Price.Value)
            pm->UnlockListSongs(songs);
    };
    EXPECT_EQ(pm->FindSongAlbumModelWithID(priced->ID), nullptr);
    // The first ad unlocks no song, so this forced save comes from the count alone.
    EXPECT_EQ(SaveOf(watchAd), SaveRequest::Forced);
    watchAd();
    EXPECT_EQ(pm->FindSongAlbumModelWithID(priced->ID)->CountAdsWatched, 2);
    EXPECT_EQ(gm->CalculateSongOwnedInAListSong(songs), ownedBefore) << "two ads unlock nothing";
    watchAd();
    EXPECT_EQ(gm->CalculateSongOwnedInAListSong(songs), static_cast<int>(songs.size()));
    // A fourth ad passes the comparison again, but every song is already owned, so there is
    // nothing left to add.
    watchAd();
    EXPECT_EQ(pm->FindSongAlbumModelWithID(priced->ID)->CountAdsWatched, 4) << "the count keeps growing";
    // Four ads still make one entry: later ads raise its count instead of adding another.
    EXPECT_EQ(pm->UserData.ListSongAlbumUnlocking.size(), 1u);
    EXPECT_EQ(pm->FindSongAlbumModelWithID(priced->ID + 100), nullptr);
    gm->ResetAlbumsForTesting();
}

TEST_F(OwnershipTest, SpritesOfTheChosenAndOfAnyItemFallBackToTheFirstEntry) {
    const auto& db = UserProfileDatabase::Instance();
    pm->SetAvatarID(3);
    EXPECT_EQ(pm->AvatarSprite(), db.GetAvatar(3)->TextureActive);
    // No frame is expected under id 999, so the first entry's texture is returned in its place.
    EXPECT_EQ(pm->GetUserFrame(999), db.ListFrame.front().TextureActive);
    // The manager accepts the country code in upper case and finds the same flag as the table does
    // for lower case.
    EXPECT_EQ(pm->GetUserFlag("VN"), db.GetFlag("vn"));
}

}  // namespace
