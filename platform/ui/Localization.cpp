/*
 * Looks up translated texts in one process-wide table that is filled from a resource on the first
 * call. The public calls other than ResetForTesting go through Loaded, which takes the mutex and
 * reads the table if that has not been tried yet; they then work on the state while their own lock
 * is held. Results leave as copies, so callers never hold a reference into the guarded maps. The
 * mutex is not recursive, so code running under it must not call back into Localization.
 */
#include "platform/ui/Localization.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"

namespace engine {
namespace {

constexpr std::string_view LOG_TAG = "[Localization]";

using TextsByLanguage = std::map<std::string, std::string, std::less<>>;

struct LocalizationState {
    std::mutex mutex;
    bool loaded = false;
    std::vector<std::string> languages;
    std::map<std::string, TextsByLanguage, std::less<>> terms;
    std::string language{Localization::DEFAULT_LANGUAGE};
    // Terms already reported by Get. A language switch does not clear it, so a term reported once
    // stays quiet until ResetForTesting.
    std::set<std::string, std::less<>> warned;
};

LocalizationState& S() {
    static LocalizationState state;
    return state;
}

void LoadLocked(LocalizationState& s) {
    // Set before reading, so a missing or broken table is reported once and not read again on
    // every call.
    s.loaded = true;
    auto text = Resources::LoadText(Localization::RESOURCE_PATH);
    if (!text) {
        Log::Error(LOG_TAG, "No term table; texts stay untranslated");
        return;
    }
    // With exceptions off, a syntax error yields a discarded value, which fails the is_object test
    // below.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object() || !doc.contains("languages") || !doc["languages"].is_array() ||
        !doc.contains("terms") || !doc["terms"].is_object()) {
        Log::Error(LOG_TAG, "The term table is not readable; texts stay untranslated");
        return;
    }
    for (const auto& language : doc["languages"]) {
        if (language.is_string())
            s.languages.push_back(language.get<std::string>());
    }
    for (const auto& [term, texts] : doc["terms"].items()) {
        if (!texts.is_object()) {
            Log::Warning(LOG_TAG, Concat("Term \"", term, "\" has no texts per language; skipped"));
            continue;
        }
        TextsByLanguage byLanguage;
        for (const auto& [language, value] : texts.items()) {
            if (value.is_string())
                byLanguage.emplace(language, value.get<std::string>());
        }
        s.terms.emplace(term, std::move(byLanguage));
    }
}

// The lock belongs to the caller and is filled in through the parameter, so the returned state
// stays guarded until the caller's function ends.
LocalizationState& Loaded(std::unique_lock<std::mutex>& lock) {
    LocalizationState& s = S();
    lock = std::unique_lock<std::mutex>(s.mutex);
    if (!s.loaded)
        LoadLocked(s);
    return s;
}

// The result points into the term table and is valid only while the mutex is held. An empty text
// counts as missing: with French current and the texts {"French": "", "English": "Play"}, this
// gives "Play".
const std::string* Find(const LocalizationState& s, std::string_view term) {
    auto entry = s.terms.find(term);
    if (entry == s.terms.end())
        return nullptr;
    for (std::string_view language : {std::string_view(s.language), Localization::DEFAULT_LANGUAGE}) {
        auto text = entry->second.find(language);
        if (text != entry->second.end() && !text->second.empty())
            return &text->second;
    }
    return nullptr;
}

}  // namespace

std::string Localization::Get(std::string_view term) {
    std::unique_lock<std::mutex> lock;
    LocalizationState& s = Loaded(lock);
    if (const std::string* text = Find(s, term))
        return *text;
    if (s.warned.insert(std::string(term)).second) {
        Log::Warning(LOG_TAG, Concat("No text for term \"", term, "\"; showing the term"));
    }
    return std::string(term);
}

bool Localization::Has(std::string_view term) {
    std::unique_lock<std::mutex> lock;
    return Find(Loaded(lock), term) != nullptr;
}

bool Localization::SetLanguage(std::string_view language) {
    std::unique_lock<std::mutex> lock;
    LocalizationState& s = Loaded(lock);
    // Without a readable table this list is empty, so even the default language is refused.
    for (const std::string& known : s.languages) {
        if (known == language) {
            s.language = known;
            return true;
        }
    }
    Log::Warning(LOG_TAG,
                 Concat("Language \"", language, "\" is not in the term table; keeping ", s.language));
    return false;
}

std::string Localization::CurrentLanguage() {
    std::unique_lock<std::mutex> lock;
    return Loaded(lock).language;
}

std::vector<std::string> Localization::Languages() {
    std::unique_lock<std::mutex> lock;
    return Loaded(lock).languages;
}

void Localization::ResetForTesting() {
    LocalizationState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.loaded = false;
    s.languages.clear();
    s.terms.clear();
    s.language = std::string(DEFAULT_LANGUAGE);
    s.warned.clear();
}

}  // namespace engine
