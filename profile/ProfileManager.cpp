/*
 * Keeps the player's record in UserData and runs its loading, saving, day counts, VIP updates and
 * first-week level counter. Initialize loads the record through m_store before counting or
 * reporting anything from it. Changes are made in memory, and ordinary saves are throttled, so the
 * lifecycle callbacks flush what is still waiting when the component or the app stops. Listener
 * tokens record what is registered, which lets OnEnable and Initialize come in either order.
 */
#include "profile/ProfileManager.h"

#include <map>
#include <optional>
#include <string>

#include "framework/CVEventID.h"
#include "framework/CVGameConfig.h"
#include "framework/services/Services.h"
#include "platform/runtime/DateTime.h"
#include "profile/GameManager.h"
#include "profile/UserProfileDatabase.h"

void ProfileManager::Initialize() {
    if (m_isInit)
        return;
    m_isInit = true;
    LoadUserData();
    services::Analytics().SetUserProperty({"retent_type", std::to_string(CountDayPlayGame()), "days_played",
                                           std::to_string(CountRealDayPlayedGame()), "level",
                                           std::to_string(Level())});
    EventDispatcherExtension::PostEvent(this, CVEventID::AdsStatusChange);
    // OnEnable may have run while m_isInit was still false and left out the VIPUpdateStatus
    // listener; this call adds it.
    if (isActiveAndEnabled())
        RegisterListeners();
}

void ProfileManager::LoadUserData() {
    if (!m_store.Load())
        CreateNewUserData();
}

void ProfileManager::CreateNewUserData() {
    UserData = UserDataModel{};
    UserData.CreateDefaultNewData(UserProfileDatabase::Instance().FreeAvatarIDs(),
                                  UserProfileDatabase::Instance().FreeFrameIDs());
    if (UserData.FirstTimePlayGame.empty())
        UserData.FirstTimePlayGame = engine::DateTime::Now().ToStorageText();
    SaveLocalUserData(true);
}

void ProfileManager::SaveLocalUserData(bool forceSave) {
    m_store.RequestSave(forceSave);
}

void ProfileManager::SyncData(UserDataModel userData, bool isReloadGame) {
    UserData = std::move(userData);
    SaveLocalUserData();
    if (isReloadGame) {
        if (GameManager* game = GameManager::Instance())
            game->ReloadGame();
    }
}

void ProfileManager::OnSignOutFirebase() {
    SyncData(UserDataModel{}, true);
}

void ProfileManager::CreateDefaultAvatarAndFrame() {
    UserData.CreateDefaultAvatarAndFrameData(UserProfileDatabase::Instance().FreeAvatarIDs(),
                                             UserProfileDatabase::Instance().FreeFrameIDs());
}

void ProfileManager::SetIsTutorialSongPlaying(bool value) {
    if (UserData.IsTutorialSongPlaying == value)
        return;
    UserData.IsTutorialSongPlaying = value;
    SaveLocalUserData();
}

void ProfileManager::SetIsTutorialSongCompleted(bool value) {
    if (UserData.IsTutorialSongCompleted == value)
        return;
    UserData.IsTutorialSongCompleted = value;
    SaveLocalUserData();
}

void ProfileManager::SetAchievementUserValue(std::string value) {
    if (UserData.AchievementUserValue != value)
        UserData.AchievementUserValue = std::move(value);
}

void ProfileManager::SetAchievementPropertiesValue(std::string value) {
    if (UserData.AchievementPropertiesValue != value)
        UserData.AchievementPropertiesValue = std::move(value);
}

int ProfileManager::CountDayPlayGame() {
    const engine::DateTime now = engine::DateTime::Now();
    const std::optional<engine::DateTime> first =
        engine::DateTime::FromStorageText(UserData.FirstTimePlayGame);
    if (!first) {
        UserData.FirstTimePlayGame = now.ToStorageText();
        return 0;
    }
    // The division drops the part day, so 47 hours after the first start give 1. These are spans
    // of 24 hours, not calendar dates.
    const auto elapsed = now - *first;
    return static_cast<int>(elapsed.count() / engine::DateTime::TICKS_PER_DAY);
}

int ProfileManager::CountRealDayPlayedGame() {
    const engine::DateTime now = engine::DateTime::Now();
    // The first call goes on through the checks below with almost no time elapsed, and so returns
    // 1.
    if (UserData.LastTimePlay.empty()) {
        UserData.LastTimePlay = now.ToStorageText();
        UserData.DaysPlayed = 1;
    }
    const std::optional<engine::DateTime> last = engine::DateTime::FromStorageText(UserData.LastTimePlay);
    if (!last) {
        UserData.LastTimePlay = now.ToStorageText();
        return 0;
    }
    // Adds one however long the gap was, and measures the next 24 hours from this call. Calls at
    // hours 0, 30 and 50 return 1, 2 and 2, since hour 50 is only 20 hours after the last counted
    // moment.
    if ((now - *last).count() >= engine::DateTime::TICKS_PER_DAY) {
        ++UserData.DaysPlayed;
        UserData.LastTimePlay = now.ToStorageText();
    }
    return UserData.DaysPlayed;
}

// VIP status.

void ProfileManager::UpdateSubscriptionStatus() {
    SetIsSubscription(services::Purchases().IsSubscription());
}

void ProfileManager::Nakama_UpdateVIPStatus() {
    const int isVIP = IsVIP() ? 1 : 0;
    const std::optional<int> stored = MetadataNumber(services::GameServer().GetUserMetadata(), "is_vip");
    // An absent key gives nullopt and leads to a send even when the flag is 0; an equal value
    // saves the request.
    if (stored && *stored == isVIP)
        return;
    services::GameServer().UpdateVIPStatus(isVIP);
}

// Lifecycle.

void ProfileManager::RegisterListeners() {
    EventDispatcher* bus = EventDispatcher::Instance();
    if (bus == nullptr)
        return;
    // The token check prevents a second registration when Initialize and OnEnable both come
    // through here.
    if (!m_vipStatusChangedListener.IsValid()) {
        m_vipStatusChangedListener = bus->RegisterListener(
            CVEventID::VIPStatusChanged, [this](const EventParam&) { Nakama_UpdateVIPStatus(); });
    }
    // Before Initialize the record is not loaded yet, and the subscription flag this listener
    // copies would land in it too early.
    if (m_isInit && !m_vipUpdateStatusListener.IsValid()) {
        m_vipUpdateStatusListener = bus->RegisterListener(
            CVEventID::VIPUpdateStatus, [this](const EventParam&) { UpdateSubscriptionStatus(); });
    }
}

void ProfileManager::RemoveListeners() {
    // Without a dispatcher there is nothing to unregister from, but the tokens are still cleared
    // so that a later RegisterListeners starts afresh.
    if (!EventDispatcher::HasInstance()) {
        m_vipStatusChangedListener = {};
        m_vipUpdateStatusListener = {};
        return;
    }
    EventDispatcher* bus = EventDispatcher::Instance();
    // The callbacks capture `this`, so they have to be removed before the component goes away.
    bus->RemoveListener(m_vipStatusChangedListener);
    bus->RemoveListener(m_vipUpdateStatusListener);
    m_vipStatusChangedListener = {};
    m_vipUpdateStatusListener = {};
}

void ProfileManager::OnEnable() {
    RegisterListeners();
}

void ProfileManager::OnDisable() {
    RemoveListeners();
    // Routines stop with the component: write what is waiting now.
    FlushPendingSave();
}

void ProfileManager::OnDestroy() {
    FlushPendingSave();
    SingletonMono<ProfileManager>::OnDestroy();
}

void ProfileManager::OnApplicationPause(bool paused) {
    // The system may end a paused app without another callback, so a waiting change is written
    // now.
    if (paused)
        FlushPendingSave();
}

void ProfileManager::OnApplicationFocus(bool focused) {
    if (!focused)
        FlushPendingSave();
}

void ProfileManager::OnApplicationQuit() {
    FlushPendingSave();
}

// First-week song-start counter.

void ProfileManager::TrackingLevelFirst7Day() {
    // Days 0 to 7 pass, which makes eight.
    if (CountDayPlayGame() < 8) {
        m_levelCountTrack = CVGameConfig::Instance()->D7_LevelStartCheckPoint;
        CheckLevelStartCount();
    } else {
        m_levelNeedCheck = false;
    }
}

void ProfileManager::CheckLevelStartCount() {
    // Takes the first larger entry in list order, so the list has to ascend for this to be the
    // nearest one. With checkpoints 5, 10 and 20 and a count of 5, the next is 10.
    for (int checkpoint : m_levelCountTrack) {
        if (checkpoint > UserData.D7_LevelStartCount) {
            m_levelCurrentCheckpoint = checkpoint;
            m_levelNeedCheck = true;
            return;
        }
    }
    m_levelNeedCheck = false;
}

void ProfileManager::OnLevelStart() {
    if (!m_levelNeedCheck)
        return;
    ++UserData.D7_LevelStartCount;
    if (UserData.D7_LevelStartCount >= m_levelCurrentCheckpoint) {
        // The event is logged before CheckLevelStartCount replaces the checkpoint its name is
        // built from. With the checkpoint at 10, the tenth start logs "d7_level_count_10"; once no
        // larger checkpoint is left, counting stops.
        services::Analytics().LogEvent("d7_level_count_" + std::to_string(m_levelCurrentCheckpoint));
        CheckLevelStartCount();
    }
}
