/*
 * Turns a POSIX-style locale text into the language name the game uses. The default constructor
 * picks the text from the environment through MessagesLocale, the other takes it directly, and
 * both pass it to LanguageOfLocale and store the result. That lookup lowercases the language part
 * and searches a fixed table, with Chinese refined by what follows the language code.
 */
#include "app/services/DesktopDevice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace {

/// ISO 639 language codes (two letters, and the three-letter or old codes in use in locale
/// names) to the names the game uses.
constexpr std::pair<std::string_view, std::string_view> LANGUAGES[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},      {"eu", "Basque"},     {"be", "Belarusian"},
    {"bg", "Bulgarian"},  {"ca", "Catalan"},     {"cs", "Czech"},      {"da", "Danish"},
    {"nl", "Dutch"},      {"en", "English"},     {"et", "Estonian"},   {"fo", "Faroese"},
    {"fi", "Finnish"},    {"fr", "French"},      {"de", "German"},     {"el", "Greek"},
    {"he", "Hebrew"},     {"iw", "Hebrew"},      {"is", "Icelandic"},  {"id", "Indonesian"},
    {"in", "Indonesian"}, {"it", "Italian"},     {"ja", "Japanese"},   {"ko", "Korean"},
    {"lv", "Latvian"},    {"lt", "Lithuanian"},  {"no", "Norwegian"},  {"nb", "Norwegian"},
    {"nn", "Norwegian"},  {"pl", "Polish"},      {"pt", "Portuguese"}, {"ro", "Romanian"},
    {"ru", "Russian"},    {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
    {"bs", "SerboCroatian"}, {"sk", "Slovak"},   {"sl", "Slovenian"},  {"es", "Spanish"},
    {"sv", "Swedish"},    {"th", "Thai"},        {"tr", "Turkish"},    {"uk", "Ukrainian"},
    {"vi", "Vietnamese"}, {"hu", "Hungarian"},   {"hi", "Hindi"},      {"zh", "Chinese"},
};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

/// "ChineseSimplified", "ChineseTraditional" or "Chinese" by the rest of a Chinese locale
/// ("CN", "TW", "Hant_HK", ...).
std::string_view ChineseOf(std::string_view rest) {
    const std::string r = Lower(rest);
    auto has = [&r](std::string_view part) { return r.find(part) != std::string::npos; };
    // Matching is by substring in the lowercased rest, so a codeset after the region does no harm:
    // "TW.UTF-8" still contains "tw". The traditional marks are tested first, so "Hant_CN" gives
    // ChineseTraditional although it also contains "cn".
    if (has("hant") || has("tw") || has("hk") || has("mo"))
        return "ChineseTraditional";
    if (has("hans") || has("cn") || has("sg"))
        return "ChineseSimplified";
    return "Chinese";
}

}  // namespace

// std::getenv returns null for an unset variable, which MessagesLocale accepts. The view it
// returns points into the environment and is used just during construction; m_language owns its
// text.
DesktopDevice::DesktopDevice()
    : DesktopDevice(MessagesLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"))) {}

DesktopDevice::DesktopDevice(std::string_view locale) : m_language(LanguageOfLocale(locale)) {}

std::string_view DesktopDevice::MessagesLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        // The null test must come first, since the second test reads through the pointer. A
        // variable set to an empty text counts as unset, and the next one is tried.
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

std::string DesktopDevice::LanguageOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const size_t end = locale.find_first_of("_-.@");
    // For "pt_BR.UTF-8" end is 2, so the code is "pt" and the rest "BR.UTF-8". Without a separator
    // end is npos, and substr takes the whole text.
    const std::string code = Lower(locale.substr(0, end));
    // The npos case needs its own branch: npos + 1 wraps to 0, which would make the rest the whole
    // text.
    const std::string_view rest = end == std::string_view::npos ? std::string_view{} : locale.substr(end + 1);
    for (const auto& [iso, name] : LANGUAGES) {
        // The whole code must match, so "C" becomes "c", finds no row and ends as "Unknown".
        if (iso != code)
            continue;
        if (iso == "zh")
            return std::string(ChineseOf(rest));
        return std::string(name);
    }
    return "Unknown";
}
