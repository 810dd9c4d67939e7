/*
 * Loads the avatar, frame and flag table from a JSON resource once and answers lookups from that
 * single copy. The lookups fall back to the first entry when nothing matches, so callers meet a
 * null item or an empty flag name just for an empty list. Item pointers refer into the table
 * itself.
 */
#include "profile/UserProfileDatabase.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"

namespace {

constexpr const char* TAG = "[UserProfileDatabase]";

// Owns the one table. Resetting it destroys the object, so references and item pointers obtained
// before ReloadForTesting must not be used afterwards.
std::unique_ptr<UserProfileDatabase>& Held() {
    static std::unique_ptr<UserProfileDatabase> held;
    return held;
}

const UserProfileItem* Find(const std::vector<UserProfileItem>& list, int id) {
    for (const auto& item : list) {
        if (item.ID == id)
            return &item;
    }
    return list.empty() ? nullptr : &list.front();
}

std::vector<int> FreeIds(const std::vector<UserProfileItem>& list) {
    std::vector<int> ids;
    for (const auto& item : list) {
        if (item.IsFree())
            ids.push_back(item.ID);
    }
    return ids;
}

}  // namespace

const UserProfileDatabase& UserProfileDatabase::Instance() {
    auto& held = Held();
    if (!held) {
        // The table is stored before it is read, so a failed load also counts as loaded: later
        // calls return it without another try or log line until the holder is reset.
        held = std::make_unique<UserProfileDatabase>();
        std::optional<std::string> text = engine::Resources::LoadText(RESOURCE_PATH);
        if (!text || !engine::FromJsonText(*text, *held, RESOURCE_PATH)) {
            engine::Log::Error(TAG, "the avatar and frame table could not be read; no items");
        } else if (held->ListAvatar.empty() || held->ListFrame.empty()) {
            engine::Log::Warning(TAG, "the avatar or frame list is empty");
        }
    }
    return *held;
}

void UserProfileDatabase::ReloadForTesting() {
    Held().reset();
}

const UserProfileItem* UserProfileDatabase::GetAvatar(int id) const {
    return Find(ListAvatar, id);
}
const UserProfileItem* UserProfileDatabase::GetFrame(int id) const {
    return Find(ListFrame, id);
}

std::string UserProfileDatabase::GetFlag(std::string_view countryCode) const {
    std::string wanted(FLAG_NAME_FORMAT);
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char c : countryCode)
        wanted.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    for (const auto& flag : ListFlag) {
        // Compares the part after the last slash: code "FR" gives "flag_fr", which matches
        // "a/b/flag_fr" and also a bare "flag_fr".
        auto slash = flag.rfind('/');
        std::string_view name =
            slash == std::string::npos ? std::string_view(flag) : std::string_view(flag).substr(slash + 1);
        if (name == wanted)
            return flag;
    }
    return ListFlag.empty() ? std::string() : ListFlag.front();
}

std::vector<int> UserProfileDatabase::FreeAvatarIDs() const {
    return FreeIds(ListAvatar);
}
std::vector<int> UserProfileDatabase::FreeFrameIDs() const {
    return FreeIds(ListFrame);
}
