#pragma once

#include <string>
#include <string_view>

#include "framework/services/IDevice.h"

/// The device service of a desktop run: the system language comes from the locale
/// environment (LC_ALL, then LC_MESSAGES, then LANG: the first one set and not empty, as the
/// C library picks the messages locale), read once when the service is made. A desktop has no
/// network country and no haptics.
class DesktopDevice : public services::IDevice {
public:
    DesktopDevice();
    /// A device with the language of this locale text.
    explicit DesktopDevice(std::string_view locale);

    std::string NetworkCountryCode() const override { return {}; }
    std::string SystemLanguage() const override { return m_language; }
    void LightImpactHaptic() override {}

    /// The language name of a locale text such as "fr_FR.UTF-8", "pt_BR" or "sr@latin"
    /// ("French", "Portuguese", "SerboCroatian"); Chinese is "ChineseSimplified" or
    /// "ChineseTraditional" by its region or script when one is given. "Unknown" for "C",
    /// "POSIX", an empty text or a language without a name here.
    static std::string LanguageOfLocale(std::string_view locale);
    /// The locale text that decides the messages language: the first of the three that is
    /// set and not empty; empty when none is.
    static std::string_view MessagesLocale(const char* lcAll, const char* lcMessages, const char* lang);

private:
    std::string m_language;
};
