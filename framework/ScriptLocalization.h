/*
 * Gives each localization term a named accessor, so callers do not spell the keys themselves. The
 * accessors defined inline pass their key to Get at every call and hold no text. The two declared
 * below them return references to text stored at the first call, so they must not be called before
 * the wanted language is active.
 */
#pragma once

#include <array>
#include <string>
#include <string_view>

/// The localization terms the game asks for, each read in the current language through
/// engine::Localization. ENTER_YOUR_NAME and DISCOVER are translated once, at their first use.
class ScriptLocalization {
public:
    /// Every term the accessors below read.
    static constexpr std::array<std::string_view, 23> TERMS{"LEVEL",
                                                            "VIP_FREE_TRIAL",
                                                            "MONTH",
                                                            "YEAR",
                                                            "VIP_PRICE_DESCRIPTION",
                                                            "WEEK",
                                                            "ON",
                                                            "OFF",
                                                            "SUCCESS",
                                                            "FAILED",
                                                            "PURCHASE_SUCCESS",
                                                            "PURCHASE_FAILED",
                                                            "LOADING",
                                                            "NO_ADS_AVAILABLE",
                                                            "WRITE_YOUR_FEEDBACK",
                                                            "THANKS_FOR_REVIEW",
                                                            "LOGIN_FAILED",
                                                            "NOTICE_LOGIN_FAILED",
                                                            "SONG_UNLOCKED",
                                                            "STAR",
                                                            "COIN",
                                                            "ENTER_YOUR_NAME",
                                                            "DISCOVER"};

    // This accessor and the ones after it down to COIN return a fresh string from a new lookup.
    // Text already handed out does not follow a language change; the caller has to ask again.
    static std::string LEVEL() { return Get("LEVEL"); }
    static std::string VIP_FREE_TRIAL() { return Get("VIP_FREE_TRIAL"); }
    static std::string MONTH() { return Get("MONTH"); }
    static std::string YEAR() { return Get("YEAR"); }
    static std::string VIP_PRICE_DESCRIPTION() { return Get("VIP_PRICE_DESCRIPTION"); }
    static std::string WEEK() { return Get("WEEK"); }
    static std::string ON() { return Get("ON"); }
    static std::string OFF() { return Get("OFF"); }
    static std::string SUCCESS() { return Get("SUCCESS"); }
    static std::string FAILED() { return Get("FAILED"); }
    static std::string PURCHASE_SUCCESS() { return Get("PURCHASE_SUCCESS"); }
    static std::string PURCHASE_FAILED() { return Get("PURCHASE_FAILED"); }
    static std::string LOADING() { return Get("LOADING"); }
    static std::string NO_ADS_AVAILABLE() { return Get("NO_ADS_AVAILABLE"); }
    static std::string WRITE_YOUR_FEEDBACK() { return Get("WRITE_YOUR_FEEDBACK"); }
    static std::string THANKS_FOR_REVIEW() { return Get("THANKS_FOR_REVIEW"); }
    static std::string LOGIN_FAILED() { return Get("LOGIN_FAILED"); }
    static std::string NOTICE_LOGIN_FAILED() { return Get("NOTICE_LOGIN_FAILED"); }
    static std::string SONG_UNLOCKED() { return Get("SONG_UNLOCKED"); }
    static std::string STAR() { return Get("STAR"); }
    // Nothing ties the accessors to TERMS, so a new one needs its key added there by hand and the
    // array size raised. The present 23 is the 21 inline accessors plus the two kept terms.
    static std::string COIN() { return Get("COIN"); }

    /// Translated at first use and kept for the rest of the run.
    static const std::string& ENTER_YOUR_NAME();
    // The reference stays valid until the program's statics are destroyed, so callers may hold it.
    // Whatever the first call receives is what later calls return, even if the language has
    // changed in between.
    static const std::string& DISCOVER();

    /// Any term in the current language.
    static std::string Get(std::string_view term);
};
