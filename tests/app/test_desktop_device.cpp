/*
 * Checks how the desktop device turns locale texts into language names, which environment setting
 * supplies the locale, and how long the device stays installed. The first two tests call static
 * functions with plain values, so the machine's own environment plays no part. The last builds a
 * real AppServices and looks at the service registry during and after its life.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/services/DesktopDevice.h"
#include "app/startup/AppServices.h"
#include "framework/services/Services.h"

namespace {

// Encoding and modifier suffixes do not matter, nor does letter case (CS_cz gives Czech). The
// region matters for Chinese: CN, TW and bare zh give three different names.
TEST(DesktopDeviceTest, LocaleTextsGiveTheGamesLanguageNames) {
    struct Case {
        const char* locale;
        const char* language;
    };
    const std::vector<Case> cases{
        {"en_US.UTF-8", "English"},
        {"fr_FR.UTF-8", "French"},
        {"de", "German"},
        {"pt_BR", "Portuguese"},
        {"nb_NO.UTF-8", "Norwegian"},
        {"sr_RS@latin", "SerboCroatian"},
        {"he_IL", "Hebrew"},
        {"CS_cz", "Czech"},
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_TW.UTF-8", "ChineseTraditional"},
        {"zh_HK", "ChineseTraditional"},
        {"zh", "Chinese"},
        {"hi_IN", "Hindi"},
        {"C", "Unknown"},
        {"C.UTF-8", "Unknown"},
        {"POSIX", "Unknown"},
        {"", "Unknown"},
        {"tlh_KL", "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopDevice::LanguageOfLocale(c.locale), c.language) << c.locale;
}

TEST(DesktopDeviceTest, TheMessagesLocaleIsTheFirstOfLcAllLcMessagesAndLangThatIsSet) {
    EXPECT_EQ(DesktopDevice::MessagesLocale("fr_FR", "de_DE", "en_US"), "fr_FR");
    EXPECT_EQ(DesktopDevice::MessagesLocale("", "de_DE", "en_US"), "de_DE");
    // Null stands for an unset variable and is passed over just like an empty one.
    EXPECT_EQ(DesktopDevice::MessagesLocale(nullptr, nullptr, "en_US"), "en_US");
    EXPECT_EQ(DesktopDevice::MessagesLocale(nullptr, "", ""), "");
}

TEST(DesktopDeviceTest, TheAppInstallsItAsTheDeviceForItsLifetime) {
    // Clears whatever is installed, so the final check can only be about what AppServices itself
    // put in place.
    services::RestoreDefaults();
    {
        AppServices app;
        EXPECT_EQ(&services::Device(), &app.Device());
        EXPECT_TRUE(services::IsInstalled<services::IDevice>());
        EXPECT_TRUE(services::Device().NetworkCountryCode().empty()) << "a desktop knows no network country";
        EXPECT_FALSE(services::IsInstalled<services::IAds>()) << "no desktop ads: the default stays";
    }
    EXPECT_FALSE(services::IsInstalled<services::IDevice>());
}

}  // namespace
