#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine::sdk::mobileads {

/// The mobile-ads SDK start.
class MobileAds {
public:
    /// `onComplete` arrives on the main thread once the SDK has started.
    static void Initialize(std::function<void()> onComplete);
    static bool IsInitialized();
};

/// The consent service: the stored answer whether ads may be requested.
class ConsentInformation {
public:
    static bool CanRequestAds();
    /// Asks for an update of the consent state; `onUpdated(error)` (empty: no error).
    static void Update(std::function<void(const std::optional<std::string>& error)> onUpdated);
};

enum class AppState { Foreground, Background };

/// Notices of the app going to the background and coming back.
class AppStateEventNotifier {
public:
    static uint64_t Subscribe(std::function<void(AppState)> listener);
    static void Unsubscribe(uint64_t id);
};

struct AdRequest {
    std::map<std::string, std::string> Extras;
};

struct AdError {
    int Code = 0;
    std::string Message;
};

struct AdValue {
    int64_t Value = 0;  // micro-units
    std::string CurrencyCode;
};

/// An app-open ad: loaded by Load, shown once, destroyed after.
class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const std::optional<AdError>& error)>;
    static void Load(const std::string& unit, const AdRequest& request, LoadCallback callback);

    void Show();
    void Destroy();
    const std::string& UnitId() const { return m_unit; }
    bool IsDestroyed() const { return m_destroyed; }

    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdClicked;
    std::function<void(const AdValue&)> OnAdPaid;

    explicit AppOpenAd(std::string unit) : m_unit(std::move(unit)) {}

private:
    std::string m_unit;
    bool m_destroyed = false;
    bool m_shown = false;
};

/// A banner size in density-independent units.
struct AdSize {
    int Width = 320;
    int Height = 50;
    static AdSize Banner() { return {320, 50}; }
    /// Anchored adaptive size for a width: 50 high on phones, 90 on tablets.
    static AdSize AnchoredAdaptivePortrait(int width);
    static AdSize AnchoredAdaptiveLandscape(int width);
    static constexpr int FullWidth = -1;
};

enum class AdPosition { Top, Bottom };

/// A banner view: created at the top or bottom, loaded with a request, shown and hidden.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string unit, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    /// Height in screen pixels.
    float GetHeightInPixels() const;
    AdPosition Position() const { return m_position; }
    AdSize Size() const { return m_size; }
    const AdRequest& LastRequest() const { return m_request; }
    bool IsVisible() const;
    const std::string& UnitId() const { return m_unit; }

    std::function<void()> OnBannerAdLoaded;
    std::function<void(const AdError&)> OnBannerAdLoadFailed;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdValue&)> OnAdPaid;

private:
    std::string m_unit;
    AdSize m_size;
    AdPosition m_position;
    AdRequest m_request;
    uint64_t m_viewId = 0;
};

/// Screen metrics the SDK reports.
float ScreenDpi();
bool IsPortrait();

}  // namespace engine::sdk::mobileads
