/*
 * Decides which song list the player gets and loads it into ListSong. LoadGameDataVersion compares
 * the built-in and saved version documents and leaves its verdict in m_isNewerConfigInAPK, which
 * LoadListSongServers reads to decide whether a saved list may be used, so the version has to be
 * loaded first. The list name comes from the remote configuration, the country and the lists
 * parsed by LoadLocalizeSupport, which therefore must also be in place before a list is located.
 * The storage address is kept alongside and does not affect the choice of list.
 */
#include "profile/SongCatalogueStore.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "framework/CVGameConfig.h"
#include "framework/GameDataFilePath.h"
#include "framework/StorageManager.h"
#include "framework/services/Services.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "profile/ListSongServersReader.h"
#include "profile/SavedCopy.h"

namespace {
constexpr const char* TAG = "[GameManager]";

/// System language -> country code, used when the device reports no network country.
constexpr std::array<std::pair<std::string_view, std::string_view>, 43> COUTRY_CODES{{
    {"Afrikaans", "ZA"},
    {"Arabic", "SA"},
    {"Basque", "US"},
    {"Belarusian", "BY"},
    {"Bulgarian", "BJ"},
    {"Catalan", "ES"},
    {"Chinese", "CN"},
    {"Czech", "HK"},
    {"Danish", "DK"},
    {"Dutch", "BE"},
    {"English", "US"},
    {"Estonian", "EE"},
    {"Faroese", "FU"},
    {"Finnish", "FI"},
    {"French", "FR"},
    {"German", "DE"},
    {"Greek", "JR"},
    {"Hebrew", "IL"},
    {"Icelandic", "IS"},
    {"Indonesian", "ID"},
    {"Italian", "IT"},
    {"Japanese", "JP"},
    {"Korean", "KR"},
    {"Latvian", "LV"},
    {"Lithuanian", "LT"},
    {"Norwegian", "NO"},
    {"Polish", "PL"},
    {"Portuguese", "BR"},
    {"Romanian", "RO"},
    {"Russian", "RU"},
    {"SerboCroatian", "SP"},
    {"Slovak", "SK"},
    {"Slovenian", "SI"},
    {"Spanish", "MX"},
    {"Swedish", "SE"},
    {"Thai", "TH"},
    {"Turkish", "TR"},
    {"Ukrainian", "UA"},
    {"Vietnamese", "VN"},
    {"ChineseSimplified", "CN"},
    {"ChineseTraditional", "CN"},
    {"Unknown", "US"},
    {"Hungarian", "HU"},
}};

// Exact, case-sensitive match, so country codes in the remote lists need to be upper case to match
// what GetCountryCode returns.
bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

SongCatalogueStore::SongCatalogueStore(RemoteConfigSource remoteConfig) : m_remoteConfig(std::move(remoteConfig)) {}

void SongCatalogueStore::LoadGameDataVersion() {
    const std::string_view name = GameDataFilePath::GAME_CONFIG_VERSION_PATH;
    GameConfigVersion builtIn;
    std::optional<std::string> builtInText = engine::Resources::TryLoadText(name);
    if (!builtInText || !engine::FromJsonText(*builtInText, builtIn, "built-in GameConfigVersion")) {
        engine::Log::Warning(TAG,
                             "the built-in catalogue version is missing or unreadable; taking version 0");
        // Starts again from a default record, since a failed parse may have filled some fields.
        builtIn = GameConfigVersion{};
    }
    // Set before the early returns below, so that a missing or unusable saved version also makes
    // LoadListSongServers skip the saved list.
    m_isNewerConfigInAPK = true;
    // The built-in resource is looked up without an extension, its saved counterpart with ".json"
    // added to the same name.
    const std::string savedName = std::string(name) + std::string(DATA_EXTENSION);
    if (!savedcopy::Exists(savedName)) {
        m_gameDataVersion = builtIn;
        return;
    }
    std::optional<std::string> savedText = savedcopy::Read(TAG, savedName, "catalogue version");
    GameConfigVersion saved;
    if (!savedText || savedText->empty() ||
        !engine::FromJsonText(*savedText, saved, "saved GameConfigVersion")) {
        // Kept, the copy would stop the refresh on every later start; the server sends a new
        // one with the next newer list.
        savedcopy::Delete(savedName);
        engine::Log::Warning(TAG, "the saved catalogue version is unusable and was deleted; using the built-in "
                                  "catalogue without a refresh this start");
        m_gameDataVersion.reset();
        return;
    }
    // A tie goes to the build: with 5 built in, a saved 5 is ignored, while a saved 6 is taken and
    // clears the flag so that the saved list is tried.
    if (builtIn.Version >= saved.Version) {
        m_gameDataVersion = builtIn;
    } else {
        m_gameDataVersion = saved;
        m_isNewerConfigInAPK = false;
    }
}

std::optional<ListSongServersConfig> SongCatalogueStore::ReadSavedList(const std::string& file) const {
    std::optional<std::string> text = savedcopy::Read(TAG, file, "catalogue");
    if (!text || text->empty())
        return std::nullopt;
    ListSongServersConfig parsed;
    if (!ListSongServersReader::Read(*text, parsed, "saved " + file)) {
        engine::Log::Warning(TAG, engine::Concat("the saved \"", file, "\" cannot be parsed; using the built-in list"));
        return std::nullopt;
    }
    // An empty list is refused even though it parsed; accepting it would replace the built-in
    // songs with an empty catalogue.
    if (parsed.ListSong.empty()) {
        engine::Log::Warning(TAG, engine::Concat("the saved \"", file, "\" holds no songs; using the built-in list"));
        return std::nullopt;
    }
    return parsed;
}

// Relies on the flag set by LoadGameDataVersion; until that has run the flag is true and a saved
// list is not looked at.
void SongCatalogueStore::LoadListSongServers() {
    const std::string_view baseName = GameDataFilePath::LIST_SONG_SERVERS_PATH;
    const std::string located = GetFileNameSpecificLocation(baseName);
    if (!m_isNewerConfigInAPK) {
        // Only the copy saved under the located name is tried. When it gives nothing, the search
        // goes on with the built-in resources, not with a saved global list.
        if (std::optional<ListSongServersConfig> saved = ReadSavedList(located + std::string(DATA_EXTENSION))) {
            ListSong = std::move(*saved);
            return;
        }
    }
    std::string source = located;
    std::optional<std::string> text = engine::Resources::TryLoadText(located);
    // The global list is tried when no resource has the located name; the comparison avoids
    // loading the same missing name twice.
    if (!text && located != baseName) {
        source = baseName;
        text = engine::Resources::TryLoadText(baseName);
    }
    // Parsed into a local and moved over on success, so a failed read leaves the catalogue in use
    // untouched.
    ListSongServersConfig parsed;
    if (text && ListSongServersReader::Read(*text, parsed, "built-in " + source)) {
        ListSong = std::move(parsed);
        return;
    }
    engine::Log::Error(TAG, engine::Concat("no song catalogue could be loaded (tried built-in ", source,
                                           "); the catalogue stays as it was"));
}

std::string SongCatalogueStore::GetFileNameSpecificLocation(std::string_view fileName) const {
    const RemoteConfigDataModel& config = m_remoteConfig();
    const std::string name(fileName);
    // A nonzero index overrides location altogether: 3 turns "ListSongServers" into
    // "ListSongServers_3" without looking up the country or logging an event.
    if (config.SongIndex != 0)
        return name + "_" + std::to_string(config.SongIndex);
    std::string country = GetCountryCode();
    if (CVGameConfig::HasInstance()) {
        const CVGameConfig* gameConfig = CVGameConfig::Instance();
        // The debug country replaces the detected one as typed, without upper-casing, so it has to
        // match the remote lists exactly.
        if (gameConfig->IsDebugMode && !gameConfig->DebugConfig.CurrentCountry.empty())
            country = gameConfig->DebugConfig.CurrentCountry;
    }
    auto logLocation = [](std::string_view id) { services::Analytics().LogEvent("user_location_detected", id); };
    // Country is tested before region, so a country present in both gets its own list: "VN" in
    // ListCountry gives "ListSongServers_VN". Both the switch and the list entry are needed.
    if (config.SongUseCountry && Contains(m_localizeSupport.ListCountry, country)) {
        logLocation(country);
        return name + "_" + country;
    }
    if (config.SongUseRegion) {
        // The first region containing the country wins, so the order of ListRegion matters when
        // regions overlap.
        for (const RegionDataModel& region : m_localizeSupport.ListRegion) {
            if (Contains(region.ListCountry, country)) {
                logLocation(region.ID);
                return name + "_" + region.ID;
            }
        }
    }
    logLocation("global");
    return name;
}

// The returned view points at string literals, so it stays valid for the whole run.
std::string_view SongCatalogueStore::CountryCodeOfLanguage(std::string_view language) {
    for (const auto& [name, code] : COUTRY_CODES) {
        if (name == language)
            return code;
    }
    return "US";
}

std::string SongCatalogueStore::GetCountryCode() {
    std::string code = services::Device().NetworkCountryCode();
    if (code.empty())
        code = std::string(CountryCodeOfLanguage(services::Device().SystemLanguage()));
    // The lambda takes unsigned char because std::toupper is undefined for negative char values.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return code;
}

void SongCatalogueStore::UpdateStorageURL() {
    if (!CVGameConfig::HasInstance())
        return;
    const std::vector<std::string>& urls = CVGameConfig::Instance()->URLStorages;
    // With no addresses configured the earlier base address stays, and front() is not reached on
    // an empty vector.
    if (urls.empty())
        return;
    m_urlStorage = urls.front();
    // The base address above is set even when there is no storage manager to receive the fallback
    // list.
    if (StorageManager* storage = StorageManager::Instance())
        storage->SetupURLBackup(urls);
}

void SongCatalogueStore::LoadLocalizeSupport(const std::string& text) {
    if (text.empty()) {
        m_localizeSupport = LocalizeSupport{};
        return;
    }
    // A separate record keeps a half-parsed text from damaging the lists in use.
    LocalizeSupport parsed;
    if (!engine::FromJsonText(text, parsed, "LocalizeSupport")) {
        engine::Log::Warning(TAG,
                             "LocalizeSupport cannot be parsed; the previous country and region lists stay");
        return;
    }
    m_localizeSupport = std::move(parsed);
}
