/*
 * Keeps the text of user-property, event and value names in one place, as compile-time constants
 * for the code that builds reports. CV_MMPAttributionBridge takes its names from AppsFlyerEvent,
 * and the receiving side sees the text, so changing a string starts a new name there, while
 * renaming a constant changes nothing sent.
 */
#pragma once

#include <string_view>

/// User-property names the game sets for attribution and retention.
struct CVTrackingEvent {
    static constexpr std::string_view RETENTION_TYPE = "retent_type";
    static constexpr std::string_view DAYS_PLAYED = "days_played";
    static constexpr std::string_view PAYING_TYPE = "paying_type";
    // Not the same text as AppsFlyerEvent::LEVEL, which is "af_level".
    static constexpr std::string_view LEVEL = "level";
};

/// Attribution event and value names.
struct CV_MMPEvent {
    /// What the install-attribution SDK is sent.
    struct AppsFlyerEvent {
        // The names down to CURRENCY_SPEND are events; those after it are names of values inside
        // an event.
        static constexpr std::string_view ADS_INTERS_SHOW = "af_ads_interstitial_show";
        static constexpr std::string_view ADS_REWARDED_SHOW = "af_ads_rewarded_show";
        static constexpr std::string_view LEVEL_START = "af_level_start";
        static constexpr std::string_view LEVEL_FAIL = "af_level_fail";
        static constexpr std::string_view LEVEL_COMPLETED = "af_level_completed";
        static constexpr std::string_view USER_JOURNEY = "af_user_journey";
        static constexpr std::string_view CURRENCY_EARN = "af_currency_earn";
        static constexpr std::string_view CURRENCY_SPEND = "af_currency_spend";
        static constexpr std::string_view REVENUE = "af_revenue";
        static constexpr std::string_view LEVEL = "af_level";
        // Carries the journey's name in a user journey event.
        static constexpr std::string_view ID = "af_id";
        static constexpr std::string_view CONTENT_ID = "af_content_id";
        static constexpr std::string_view CURRENCY = "af_currency";
        // Also carries the source of a purchase or of a currency spend.
        static constexpr std::string_view PLACEMENT = "af_placement";
        static constexpr std::string_view VALUE = "af_value";
        static constexpr std::string_view TUTORIAL_ID = "af_tutorial_id";
    };
    /// Generic value names.
    struct AdjustEvent {
        // Same constant name as in AppsFlyerEvent but without the "af_" prefix, so the struct
        // qualifier decides which text is used.
        static constexpr std::string_view CURRENCY = "currency";
        static constexpr std::string_view VALUE = "value";
        static constexpr std::string_view ID = "id";
        static constexpr std::string_view LEVEL_NAME = "level_name";
        static constexpr std::string_view LEVEL_SUB = "level_sub";
        static constexpr std::string_view SOURCE = "source";
    };
};
