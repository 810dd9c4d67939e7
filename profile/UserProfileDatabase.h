#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Record.h"

/// How a profile item is unlocked.
enum class UserProfilePrice : int32_t { Free = 0, Ads = 1, VIP = 2, EventSeason = 3, EventXMas = 4 };

/// One avatar or frame: its id, the sprites shown when owned and when locked, and its price.
struct UserProfileItem {
    int ID = 0;
    std::string TextureActive;
    std::string TextureLocked;
    UserProfilePrice Price = UserProfilePrice::Free;
    bool IsFree() const { return Price == UserProfilePrice::Free; }
};
ENGINE_RECORD(UserProfileItem, ID, TextureActive, TextureLocked, Price)

/// The built-in table of avatars, frames and country flags ("Database/UserProfileData"),
/// loaded on first use and kept for the process.
struct UserProfileDatabase {
    static constexpr std::string_view RESOURCE_PATH = "Database/UserProfileData";
    static constexpr std::string_view FLAG_NAME_FORMAT = "flag_";

    std::vector<UserProfileItem> ListAvatar;
    std::vector<UserProfileItem> ListFrame;
    /// Flag sprite paths; each file is named "flag_" plus the lower-case country code.
    std::vector<std::string> ListFlag;

    /// The table (loaded on the first call). A missing or unreadable resource gives an empty
    /// table with a log line.
    static const UserProfileDatabase& Instance();
    static void ReloadForTesting();

    /// The item with that id, else the list's first (null only for an empty list).
    const UserProfileItem* GetAvatar(int id) const;
    const UserProfileItem* GetFrame(int id) const;
    /// The sprite named "flag_" + the lower-cased code, else the first flag (empty when none).
    std::string GetFlag(std::string_view countryCode) const;
    /// Ids of the free avatars and frames, in table order (a new profile's own items).
    std::vector<int> FreeAvatarIDs() const;
    std::vector<int> FreeFrameIDs() const;
};
ENGINE_RECORD(UserProfileDatabase, ListAvatar, ListFrame, ListFlag)
