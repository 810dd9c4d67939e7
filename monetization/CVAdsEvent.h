#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "framework/SingletonMono.h"
#include "monetization/CVAdsSettings.h"

namespace cvads_detail {
/// In debug builds: aborts when an ad event is raised off the main thread (once a main
/// thread is known). The ad stand-ins deliver every callback on the main thread.
void AssertMainThread(const char* event);
}  // namespace cvads_detail

/// Identifies one added listener, for its removal.
struct CVAdsListenerId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const CVAdsListenerId&) const = default;
};

/// A multicast list of listeners. Add and Remove build a new list from the current one and
/// publish it; a raise calls the list it read when it began, in the order of addition, so a
/// listener added or removed during a raise takes effect from the next raise. Safe to add and
/// remove from any thread.
template <class... Args>
class CVAdsEventList {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds a listener; adding the same callable twice makes each raise call it twice.
    CVAdsListenerId Add(Listener listener) {
        std::lock_guard lock(m_mutex);
        auto next = std::make_shared<Entries>(m_entries ? *m_entries : Entries{});
        CVAdsListenerId id{++m_nextId};
        next->push_back({id, std::move(listener)});
        m_entries = std::move(next);
        return id;
    }

    /// Removes one listener; an id that is not (or no longer) in the list changes nothing.
    void Remove(CVAdsListenerId id) {
        std::lock_guard lock(m_mutex);
        if (!m_entries)
            return;
        auto next = std::make_shared<Entries>();
        for (const auto& entry : *m_entries)
            if (entry.id != id)
                next->push_back(entry);
        m_entries = std::move(next);
    }

    /// Calls every listener of the current list with the arguments; nothing when empty.
    void Raise(const char* event, Args... args) const {
        cvads_detail::AssertMainThread(event);
        std::shared_ptr<const Entries> snapshot;
        {
            std::lock_guard lock(m_mutex);
            snapshot = m_entries;
        }
        if (!snapshot)
            return;
        for (const auto& entry : *snapshot)
            if (entry.listener)
                entry.listener(args...);
    }

    std::size_t Count() const {
        std::lock_guard lock(m_mutex);
        return m_entries ? m_entries->size() : 0;
    }

private:
    struct Entry {
        CVAdsListenerId id;
        Listener listener;
    };
    using Entries = std::vector<Entry>;

    mutable std::mutex m_mutex;
    std::shared_ptr<const Entries> m_entries;
    uint64_t m_nextId = 0;
};

/// Events 1 to 7 of one ad format (request, request failed, request success, show, show
/// failed, clicked, closed). `Tag` keeps every format's lists apart.
template <class Tag>
struct CVAdsFormatEventsBase {
    static inline CVAdsEventList<> OnAdRequestEvent;
    static inline CVAdsEventList<const CVAdError&> OnAdRequestFailedEvent;
    static inline CVAdsEventList<const CVAdInfo&> OnAdRequestSuccessEvent;
    static inline CVAdsEventList<const CVAdInfo&> OnAdShowEvent;
    static inline CVAdsEventList<const CVAdError&> OnAdShowFailedEvent;
    static inline CVAdsEventList<const CVAdInfo&> OnAdClickedEvent;
    static inline CVAdsEventList<const CVAdInfo&> OnAdClosedEvent;

    static void OnAdRequest() { OnAdRequestEvent.Raise("OnAdRequest"); }
    static void OnAdRequestFailed(const CVAdError& error) { OnAdRequestFailedEvent.Raise("OnAdRequestFailed", error); }
    static void OnAdRequestSuccess(const CVAdInfo& info) { OnAdRequestSuccessEvent.Raise("OnAdRequestSuccess", info); }
    static void OnAdShow(const CVAdInfo& info) { OnAdShowEvent.Raise("OnAdShow", info); }
    static void OnAdShowFailed(const CVAdError& error) { OnAdShowFailedEvent.Raise("OnAdShowFailed", error); }
    static void OnAdClicked(const CVAdInfo& info) { OnAdClickedEvent.Raise("OnAdClicked", info); }
    static void OnAdClosed(const CVAdInfo& info) { OnAdClosedEvent.Raise("OnAdClosed", info); }
};

/// Events 1 to 8 (the above and paid) of one ad format.
template <class Tag>
struct CVAdsFormatEvents : CVAdsFormatEventsBase<Tag> {
    static inline CVAdsEventList<const CVAdImpressionData&> OnAdPaidEvent;
    static void OnAdPaid(const CVAdImpressionData& data) { OnAdPaidEvent.Raise("OnAdPaid", data); }
};

/// The meeting point between the code that drives the ad SDKs and the code that reacts to
/// ads. The event lists are process-wide; the instance, kept across scenes, holds whether a
/// full-screen ad (interstitial, rewarded or app-open) is on screen.
class CVAdsEvent : public SingletonMono<CVAdsEvent> {
public:
    struct Interstitial : CVAdsFormatEvents<Interstitial> {};
    struct Rewarded : CVAdsFormatEvents<Rewarded> {};
    struct Banner : CVAdsFormatEvents<Banner> {};
    struct AppOpen : CVAdsFormatEvents<AppOpen> {};
    /// No paid event: a collapsible banner's paid impression is raised as a banner one.
    struct BannerCollapsible : CVAdsFormatEventsBase<BannerCollapsible> {};

    static inline CVAdsEventList<> OnSDKInitializeSuccessEvent;
    /// The one paid event for every format, raised after the format's own.
    static inline CVAdsEventList<const CVAdImpressionData&> OnAdPaidEvent;

    static void OnSDKInitializeSuccess() { OnSDKInitializeSuccessEvent.Raise("OnSDKInitializeSuccess"); }
    static void OnAdPaid(const CVAdImpressionData& data) { OnAdPaidEvent.Raise("OnAdPaid", data); }

    bool IsShowingAds() const { return m_isShowingAds; }
    void SetIsShowingAds(bool value) { m_isShowingAds = value; }

    /// The flag without creating the hub: false when there is none (or while quitting).
    static bool IsShowingAdsNow();

private:
    bool m_isShowingAds = false;
};
