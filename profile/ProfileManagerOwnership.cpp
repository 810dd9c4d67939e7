// ProfileManager: ownership, unlocks, favourites and the chosen avatar and frame.
#include <algorithm>
#include <string>
#include <vector>

#include "framework/VelourinEventID.h"
#include "profile/ProfileManager.h"
#include "profile/UserProfileDatabase.h"

namespace {
// A linear search by id; an empty list gives false.
bool Contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

// Differs from IsOwnSong only in that the Gold tier also counts as ownership.
bool ProfileManager::IsOwnedSongPremium(const SongDataModel& songData) const {
    return songData.Price.IsType(PriceType::Free) || UserData.IsSubscription ||
           UserData.PremiumType == UserPremiumType::Gold || Contains(UserData.ListSongOwned, songData.ID);
}

bool ProfileManager::IsOwnSong(const SongDataModel& songData) const {
    return songData.Price.IsType(PriceType::Free) || UserData.IsSubscription ||
           Contains(UserData.ListSongOwned, songData.ID);
}

bool ProfileManager::IsThemeOwned(int themeID) const {
    return UserData.IsSubscription || UserData.PremiumType == UserPremiumType::Gold ||
           Contains(UserData.ListThemeUnlocked, themeID);
}

// Any premium tier other than None opens all avatars, whereas IsFrameUnlocked requires Gold.
bool ProfileManager::IsAvatarUnlocked(int avatarID) const {
    if (UserData.PremiumType != UserPremiumType::None)
        return true;
    const UserProfileItem* item = UserProfileDatabase::Instance().GetAvatar(avatarID);
    // An id the database does not know gives a null item, so the pointer is tested before IsFree.
    // Such an id can still count as unlocked through the stored list.
    return (item != nullptr && item->IsFree()) || Contains(UserData.AvatarUnlocked, avatarID);
}

bool ProfileManager::IsFrameUnlocked(int frameID) const {
    if (UserData.PremiumType == UserPremiumType::Gold)
        return true;
    const UserProfileItem* item = UserProfileDatabase::Instance().GetFrame(frameID);
    return (item != nullptr && item->IsFree()) || Contains(UserData.FrameUnlocked, frameID);
}

bool ProfileManager::IsFavoritedSong(int songID) const {
    return Contains(UserData.ListSongFavorited, songID);
}

// Unlocks.

void ProfileManager::UnlockSongPremium(const SongDataModel& songData) {
    // A song already available through its price, a subscription or Gold is not added to the list
    // and raises no event.
    if (IsOwnedSongPremium(songData))
        return;
    UserData.ListSongOwned.push_back(songData.ID);
    SaveLocalUserData();
    // Announced after the id is stored, so a listener that asks about ownership already gets true.
    UnlockSongOptional(songData);
}

void ProfileManager::UnlockSong(const SongDataModel& songData) {
    if (IsOwnSong(songData))
        return;
    UserData.ListSongOwned.push_back(songData.ID);
    SaveLocalUserData();
    UnlockSongOptional(songData);
}

// Only raises the event; recording the song and saving are left to the two callers above.
void ProfileManager::UnlockSongOptional(const SongDataModel& songData) {
    EventDispatcherExtension::PostEvent(this, VelourinEventID::UserUnlockASong, EventParam(songData));
}

void ProfileManager::UnlockListSongs(const std::vector<SongDataModel>& listSongData) {
    if (listSongData.empty())
        return;
    // UnlockSong checks ownership again for each entry, so a song listed twice is stored and
    // announced once.
    for (const SongDataModel& song : listSongData)
        UnlockSong(song);
    // One forced save closes the batch, after the unforced requests made for the individual songs.
    // It also runs when every song was already owned.
    SaveLocalUserData(true);
}

void ProfileManager::UnlockTheme(int themeID) {
    // Tests the stored list rather than IsThemeOwned, so a theme open through a subscription or
    // Gold is still recorded and stays unlocked if that status ends.
    if (Contains(UserData.ListThemeUnlocked, themeID))
        return;
    UserData.ListThemeUnlocked.push_back(themeID);
    SaveLocalUserData(true);
}

void ProfileManager::UnlockAvatar(int avatarID) {
    if (Contains(UserData.AvatarUnlocked, avatarID))
        return;
    UserData.AvatarUnlocked.push_back(avatarID);
    // The id goes into two lists: AvatarUnlocked is the lasting record, while this one holds it
    // until ClearNewAvatarUnlocked empties it.
    UserData.NewAvatarUnlocked.push_back(avatarID);
    SaveLocalUserData();
}

void ProfileManager::UnlockFrame(int frameID) {
    if (Contains(UserData.FrameUnlocked, frameID))
        return;
    UserData.FrameUnlocked.push_back(frameID);
    UserData.NewFrameUnlocked.push_back(frameID);
    SaveLocalUserData();
}

void ProfileManager::ClearNewAvatarUnlocked() {
    // With nothing to clear there is neither a save nor an event.
    if (UserData.NewAvatarUnlocked.empty())
        return;
    UserData.NewAvatarUnlocked.clear();
    SaveLocalUserData(true);
    EventDispatcherExtension::PostEvent(this, VelourinEventID::User_UnlockNewAvatarNFrame);
}

void ProfileManager::ClearNewFrameUnlocked() {
    if (UserData.NewFrameUnlocked.empty())
        return;
    UserData.NewFrameUnlocked.clear();
    SaveLocalUserData(true);
    // The same event that ClearNewAvatarUnlocked posts, so a listener cannot tell from it which of
    // the two lists was emptied.
    EventDispatcherExtension::PostEvent(this, VelourinEventID::User_UnlockNewAvatarNFrame);
}

// Returns a pointer into the profile's own list, or null when the album has no entry. Don't keep
// it: CountAdsWatchedOfSongAlbum may grow the list and move its elements.
const SongAlbumModel* ProfileManager::FindSongAlbumModelWithID(int albumID) const {
    for (const SongAlbumModel& album : UserData.ListSongAlbumUnlocking) {
        if (album.AlbumID == albumID)
            return &album;
    }
    return nullptr;
}

void ProfileManager::CountAdsWatchedOfSongAlbum(int albumID) {
    SongAlbumModel* found = nullptr;
    for (SongAlbumModel& album : UserData.ListSongAlbumUnlocking) {
        if (album.AlbumID == albumID) {
            found = &album;
            break;
        }
    }
    // The first ad for an album creates its entry at 0, and the increment below makes it 1. The
    // pointer comes from emplace_back itself, so it stays valid even if the list was reallocated.
    if (found == nullptr)
        found = &UserData.ListSongAlbumUnlocking.emplace_back(SongAlbumModel{albumID, 0});
    ++found->CountAdsWatched;
    SaveLocalUserData(true);
}

// A toggle that keeps the order of the remaining songs. Toggling 9 in 4, 9, 2 leaves 4, 2;
// toggling it again gives 4, 2, 9, so a re-added song moves to the end.
void ProfileManager::ChangeSongFavoriteStatus(int songID) {
    auto& list = UserData.ListSongFavorited;
    auto at = std::find(list.begin(), list.end(), songID);
    if (at != list.end())
        list.erase(at);
    else
        list.push_back(songID);
    SaveLocalUserData();
}

// Does not check that the avatar is unlocked, so callers must ask IsAvatarUnlocked first if that
// matters. SetFrameID works the same way.
void ProfileManager::SetAvatarID(int value) {
    if (UserData.AvatarID == value)
        return;
    UserData.AvatarID = value;
    SaveLocalUserData();
}

void ProfileManager::SetFrameID(int value) {
    if (UserData.FrameID == value)
        return;
    UserData.FrameID = value;
    SaveLocalUserData();
}

// An id missing from the database gives an empty string instead of a texture name, and
// GetUserFrame does the same.
std::string ProfileManager::GetUserAvatar(int avatarID) const {
    const UserProfileItem* item = UserProfileDatabase::Instance().GetAvatar(avatarID);
    return item != nullptr ? item->TextureActive : std::string();
}

std::string ProfileManager::GetUserFrame(int frameID) const {
    const UserProfileItem* item = UserProfileDatabase::Instance().GetFrame(frameID);
    return item != nullptr ? item->TextureActive : std::string();
}

std::string ProfileManager::GetUserFlag(std::string_view countryCode) const {
    return UserProfileDatabase::Instance().GetFlag(countryCode);
}
