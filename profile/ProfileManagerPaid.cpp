// ProfileManager: paid state, coins and purchases, the rate prompt and the display name.
#include <algorithm>
#include <optional>
#include <string>

#include "framework/CVEventID.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/services/Services.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/MainThreadQueue.h"
#include "platform/runtime/PlayerPrefs.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"

// Callable from other threads: an off-thread call queues a second call to this same method and
// returns, and that second call fails the thread test and carries on with the change. The caller
// therefore can't count on the record being updated on return.
void ProfileManager::SetIsSubscription(bool value) {
    if (engine::MainThreadQueue::HasMainThread() && !engine::MainThreadQueue::IsMainThread()) {
        // The purchase facade's status callback: the record and the save belong to the main
        // thread, so the whole change moves there.
        engine::MainThreadQueue::Enqueue([value] {
            // The manager may be gone by the time the queue runs, so the lambda captures the value
            // alone and looks the instance up again instead of holding this.
            if (ProfileManager::HasInstance())
                ProfileManager::Instance()->SetIsSubscription(value);
        });
        return;
    }
    // A repeated status report ends here, with no save and no events.
    if (UserData.IsSubscription == value)
        return;
    UserData.IsSubscription = value;
    SaveLocalUserData();
    // Banner calls and posts run from the main-thread queue, after the caller's own step.
    engine::MainThreadQueue::Enqueue([value] {
        // The banner is taken down when a subscription starts; when one ends, the two events still
        // go out and listeners react to them.
        if (value) {
            services::Ads().HideBanner();
            services::Ads().DestroyBannerCollapsible();
        }
        EventDispatcherExtension::PostEvent(nullptr, CVEventID::VIPStatusChanged);
        EventDispatcherExtension::PostEvent(nullptr, CVEventID::AdsStatusChange);
    });
}

// The remove-ads flag is derived from the type: None clears it and every other type sets it. A
// change of type therefore overwrites whatever ChangeRemoveAdsStatus stored before.
void ProfileManager::SetPremiumType(UserPremiumType value) {
    if (UserData.PremiumType == value)
        return;
    UserData.PremiumType = value;
    UserData.IsRemoveAds = value != UserPremiumType::None;
    SaveLocalUserData(true);
    services::Ads().HideBanner();
    EventDispatcherExtension::PostEvent(this, CVEventID::VIPStatusChanged);
}

// Unlike the other setters here, this one doesn't compare with the old value, so a repeated call
// saves and posts again. PremiumType stays as it was.
void ProfileManager::ChangeRemoveAdsStatus(bool newStatus, bool forceSave) {
    UserData.IsRemoveAds = newStatus;
    SaveLocalUserData(forceSave);
    EventDispatcherExtension::PostEvent(this, CVEventID::AdsStatusChange);
    if (newStatus) {
        services::Ads().HideBanner();
        services::Ads().DestroyBannerCollapsible();
    }
}

// Coins and purchases.

void ProfileManager::SetCoin(int value) {
    // Sets an absolute balance without an analytics entry; earning and spending go through the two
    // methods below, which log the source or item.
    if (UserData.Coin == value)
        return;
    UserData.Coin = value;
    EventDispatcherExtension::PostEvent(this, CVEventID::CoinChanged);
    SaveLocalUserData();
}

void ProfileManager::CurrencyCoinEarn(int value, std::string_view source, int level) {
    // A level of 0 or less means "the player's current level": with 0 passed at level 4, the entry
    // is logged under 4.
    if (level <= 0)
        level = Level();
    services::Analytics().LogVirtualCurrencyEarn("coin", value, source, level);
    if (!ValidateCurrency("coin", UserData.Coin, value, source))
        return;
    // The balance changes before the event goes out, so a listener that reads the record sees the
    // new amount. The save is a forced one.
    UserData.Coin += value;
    EventDispatcherExtension::PostEvent(this, CVEventID::CoinChanged);
    SaveLocalUserData(true);
}

void ProfileManager::CurrencyCoinSpend(int value, std::string_view itemID, int level) {
    // Same fallback as for earning: no positive level given, so the current one is logged.
    if (level <= 0)
        level = Level();
    services::Analytics().LogVirtualCurrencySpend("coin", value, itemID, level);
    if (!ValidateCurrency("coin", UserData.Coin, value, itemID))
        return;
    UserData.Coin -= value;
    EventDispatcherExtension::PostEvent(this, CVEventID::CoinChanged);
    SaveLocalUserData(true);
}

bool ProfileManager::ValidateCurrency(std::string_view, int, int, std::string_view) const {
    return true;
}

// Adds the id to the record without requesting a save, so it reaches the file with the next write
// of the record. Duplicates are kept, and the lookup below gives the same answer with them.
void ProfileManager::IAPSaveProduct(std::string productID) {
    UserData.ListIAPPurchased.push_back(std::move(productID));
}

// Exact, case-sensitive comparison over the whole list; an empty list gives false.
bool ProfileManager::IAPIsPurchasedProduct(std::string_view productID) const {
    return std::find(UserData.ListIAPPurchased.begin(), UserData.ListIAPPurchased.end(), productID) !=
           UserData.ListIAPPurchased.end();
}

// Rate prompt and display name.

void ProfileManager::SetIsRated(bool value) {
    // Once this is true, PC_CanShowPopupRate refuses at its first test.
    if (UserData.IsRated == value)
        return;
    UserData.IsRated = value;
    SaveLocalUserData();
}

// Four conditions must all hold, and the first that fails decides. With the default limits of 1
// show and 3 stars, a player never asked before who has bests of 2 and 1 stars is asked; after
// that show the count is 1, and 1 >= 1 refuses.
bool ProfileManager::PC_CanShowPopupRate() {
    if (UserData.IsRated)
        return false;
    const RemoteConfigDataModel& remote = GameManager::Instance()->RemoteConfigData();
    if (UserData.CountShowRate >= remote.RateMaxCountShow)
        return false;
    if (IsTodayShowRateBox())
        return false;
    // Sums the per-song bests rather than reading StarCollected, which is a separately stored
    // total.
    return Music_TotalStar() >= remote.RateMinStar;
}

namespace {
/// Whether the moment stored under `key` falls on today's day of the year or later (years are
/// not compared). Nothing stored: false; an unreadable text counts as today.
bool IsShownTodayByDayOfYear(std::string_view key) {
    const std::string stored = engine::PlayerPrefs::GetString(key);
    if (stored.empty())
        return false;
    const std::optional<engine::DateTime> shown = engine::DateTime::FromStorageText(stored);
    if (!shown) {
        engine::Log::Warning("[ProfileManager]",
                             engine::Concat("unreadable date under \"", key, "\"; counted as today"));
        return true;
    }
    // Stored on day 45: on day 45 the test is 45 <= 45, true; on day 46 it is false and the prompt
    // may show again.
    return engine::DateTime::Now().DayOfYear() <= shown->DayOfYear();
}
}  // namespace

bool ProfileManager::IsTodayShowRateBox() const {
    return IsShownTodayByDayOfYear(CVPlayerPrefsDefine::DAILY_SHOW_RATE_US);
}

bool ProfileManager::IsTodayShowDailyRewardAuto() const {
    return IsShownTodayByDayOfYear(CVPlayerPrefsDefine::DAILY_REWARD_SHOW);
}

// Belongs with each display of the prompt: it advances both limits PC_CanShowPopupRate checks. The
// count lives in the record, the date in the player preferences.
void ProfileManager::UpdateRateUsCheck() {
    ++UserData.CountShowRate;
    engine::PlayerPrefs::SetString(CVPlayerPrefsDefine::DAILY_SHOW_RATE_US,
                                   engine::DateTime::Now().ToStorageText());
}

void ProfileManager::SetName(std::string value) {
    // The comparison has to come before the move below, which leaves the parameter with
    // unspecified contents.
    if (UserData.Name == value)
        return;
    UserData.Name = std::move(value);
    SaveLocalUserData();
}
