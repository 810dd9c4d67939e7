#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The game's translated texts: a term table read from the resource "Localization/terms"
/// on first use ({"languages": [...], "terms": {"TERM": {"English": "...", ...}}}).
/// Get gives the term in the current language, else in English, else the term itself
/// (with one warning per such term). A missing or unreadable table leaves every term untranslated.
class Localization {
public:
    static constexpr std::string_view DEFAULT_LANGUAGE = "English";
    static constexpr std::string_view RESOURCE_PATH = "Localization/terms";

    static std::string Get(std::string_view term);
    /// True when the table has a text for `term` in the current language or in English.
    static bool Has(std::string_view term);

    /// Switches to a language of the table; false (and a warning) for one it does not list.
    static bool SetLanguage(std::string_view language);
    static std::string CurrentLanguage();
    /// The languages the table lists, in its order.
    static std::vector<std::string> Languages();

    /// Forgets the table and the language; the next call reads the resource again.
    static void ResetForTesting();
};

}  // namespace engine
