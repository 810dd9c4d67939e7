/*
 * Keeps typed preferences in one process-wide map behind a mutex and mirrors them to a JSON file.
 * Getters and setters go through Loaded(), which takes the lock and reads the file on first use;
 * setters and deletions change only memory and raise the dirty flag. SaveLocked() then writes the
 * whole map and clears the flag, whether called by an explicit save, the frame loop or a flush.
 * Functions ending in Locked expect the caller to hold the mutex, which is not recursive, so they
 * must not call the public methods.
 */
#include "platform/runtime/PlayerPrefs.h"

#include <bit>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "platform/runtime/Files.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Record.h"
#include "platform/runtime/Time.h"

namespace engine {
namespace {

constexpr std::string_view LOG_TAG = "[PlayerPrefs]";
// Stored beside the entries; LoadLocked() looks only at "entries", so changing this number alone
// does not alter how files are read.
constexpr int FILE_VERSION = 1;

using Value = std::variant<int32_t, float, std::string>;
using json = nlohmann::json;

// The mutex guards every other member, including the file path and the save timing.
struct PrefsState {
    std::mutex mutex;
    bool loaded = false;
    // True while memory holds something the file does not; a failed write leaves it set.
    bool dirty = false;
    /// Real time of the last write or failed attempt, and the wait before the next automatic one.
    std::optional<double> lastWrite;
    double nextInterval = PlayerPrefs::AUTOSAVE_INTERVAL;
    std::filesystem::path file;
    // The transparent comparator lets find() take a string_view without building a std::string.
    std::map<std::string, Value, std::less<>> values;
};

// A function-local static is built on first call, under the language's thread-safe initialisation,
// so use from other static initialisers works too.
PrefsState& S() {
    static PrefsState state;
    return state;
}

// "20240131-235959" from the local wall clock, for the names of files moved aside.
std::string DateStamp() {
    std::time_t seconds = std::chrono::system_clock::to_time_t(Time::LocalNow());
    std::tm parts{};
    gmtime_r(&seconds, &parts);  // LocalNow() already carries the zone offset
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &parts);
    return text;
}

// Gives a name such as prefs.json.corrupt-20240131-235959, then the same with -1, -2 and so on
// while the name is taken. If exists() fails it returns false, which ends the loop with the
// current candidate.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    std::filesystem::path base = file;
    base += ".corrupt-" + DateStamp();
    std::filesystem::path candidate = base;
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(candidate, ec); ++n) {
        candidate = base;
        candidate += "-" + std::to_string(n);
    }
    return candidate;
}

// Keeps the unreadable file for later inspection: renamed when `move`, else copied.
void SetAside(const std::filesystem::path& file, bool move) {
    std::filesystem::path aside = AsideName(file);
    std::error_code ec;
    if (move) {
        std::filesystem::rename(file, aside, ec);
    } else {
        std::filesystem::copy_file(file, aside, ec);
    }
    // A failure here is only logged; loading goes on either way.
    if (ec) {
        Log::Error(LOG_TAG, Concat("Cannot keep a copy of ", file.string(), " as ", aside.string(), ": ",
                                   ec.message()));
    } else {
        Log::Warning(LOG_TAG, Concat("Kept the unreadable preferences as ", aside.string()));
    }
}

// Turns one {"type", "value"} object into a typed value, or nullopt when the tag is unknown or
// does not fit the value. It must accept whatever EntryJson() writes.
std::optional<Value> ParseEntry(const json& entry) {
    if (!entry.is_object())
        return std::nullopt;
    auto type = entry.find("type");
    auto value = entry.find("value");
    if (type == entry.end() || value == entry.end() || !type->is_string())
        return std::nullopt;
    const std::string& kind = type->get_ref<const std::string&>();
    if (kind == "int") {
        if (!value->is_number_integer())
            return std::nullopt;
        // Unsigned numbers are checked in their own width first: 18446744073709551615 read as
        // int64_t would become -1 and pass the range check below.
        if (value->is_number_unsigned()) {
            auto n = value->get<uint64_t>();
            if (n > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                return std::nullopt;
            return Value(static_cast<int32_t>(n));
        }
        auto n = value->get<int64_t>();
        if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        return Value(static_cast<int32_t>(n));
    }
    if (kind == "float") {
        // Integers count as numbers too, so a hand-written 3 is accepted and becomes 3.0f.
        if (value->is_number()) {
            // The parser reads numbers beyond the double range as infinities; those, and
            // numbers beyond the float range, are not values this store wrote.
            const double number = value->get<double>();
            if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
                return std::nullopt;
            return Value(static_cast<float>(number));
        }
        if (value->is_string()) {
            const std::string& special = value->get_ref<const std::string&>();
            if (special == "NaN")
                return Value(std::numeric_limits<float>::quiet_NaN());
            if (special == "Infinity")
                return Value(std::numeric_limits<float>::infinity());
            if (special == "-Infinity")
                return Value(-std::numeric_limits<float>::infinity());
        }
        return std::nullopt;
    }
    if (kind == "string") {
        if (!value->is_string())
            return std::nullopt;
        return Value(value->get<std::string>());
    }
    return std::nullopt;
}

json EntryJson(const Value& value) {
    json entry = json::object();
    if (const auto* i = std::get_if<int32_t>(&value)) {
        entry["type"] = "int";
        entry["value"] = *i;
    } else if (const auto* f = std::get_if<float>(&value)) {
        entry["type"] = "float";
        // JSON has no literal for NaN or the infinities, and the library would write null, which
        // ParseEntry() refuses. The three strings here must match the ones it compares against.
        if (std::isnan(*f)) {
            entry["value"] = "NaN";
        } else if (std::isinf(*f)) {
            entry["value"] = *f > 0 ? "Infinity" : "-Infinity";
        } else {
            // Widening to double is exact, so narrowing after a reload gives the same float back:
            // 0.1f is written as 0.10000000149011612.
            entry["value"] = static_cast<double>(*f);
        }
    } else {
        entry["type"] = "string";
        entry["value"] = std::get<std::string>(value);
    }
    return entry;
}

// Replaces the in-memory state with the file's content, discarding unsaved changes. The path is
// fixed here, so a later change of the data folder takes effect only at the next load. Marking the
// store loaded first means that even an unreadable file is tried once, not on each access.
void LoadLocked(PrefsState& s) {
    s.loaded = true;
    s.dirty = false;
    s.values.clear();
    s.file = Paths::DataDir() / PlayerPrefs::FileName();
    // Writes killed before their rename leave complete temporaries; the file holds the previous state.
    files::RemoveStaleTemporaries(s.file);
    std::error_code ec;
    // No file is the normal first run: the store stays empty, without a warning.
    if (!std::filesystem::exists(s.file, ec))
        return;
    auto text = files::ReadFile(s.file);
    // A number beyond the double range spoils only its own entry, not the whole file.
    std::optional<json> parsed = text ? ParseJson(*text) : std::nullopt;
    // A discarded value is not an object, so unreadable text, a failed parse and a document
    // without an "entries" object all end in the same branch below.
    json doc = parsed ? std::move(*parsed) : json(json::value_t::discarded);
    const json* entries = nullptr;
    if (doc.is_object()) {
        auto found = doc.find("entries");
        if (found != doc.end() && found->is_object())
            entries = &*found;
    }
    if (entries == nullptr) {
        Log::Warning(LOG_TAG, Concat("Preferences file ", s.file.string(),
                                     " is not readable as preferences; starting with none"));
        // Moving the file frees its name for the next save. The dirty flag stays false, so no new
        // file appears until something changes.
        SetAside(s.file, true);
        return;
    }
    int skipped = 0;
    for (const auto& [key, entry] : entries->items()) {
        if (auto value = ParseEntry(entry)) {
            s.values.emplace(key, std::move(*value));
        } else {
            ++skipped;
            Log::Warning(LOG_TAG, Concat("Skipped unreadable preference \"", key, "\""));
        }
    }
    if (skipped > 0) {
        // The next Save() drops those entries from the file; keep the original beside it.
        SetAside(s.file, false);
        // Forces a rewrite even if no preference changes; otherwise the bad entries would stay in
        // the file and each load would make another copy.
        s.dirty = true;
    }
}

// Hands the lock to the caller through the parameter: the returned reference may be used only
// while that lock object lives. The loaded flag is tested after locking, so two threads cannot
// both do the first read.
PrefsState& Loaded(std::unique_lock<std::mutex>& lock) {
    PrefsState& s = S();
    lock = std::unique_lock<std::mutex>(s.mutex);
    if (!s.loaded)
        LoadLocked(s);
    return s;
}

template <class T>
std::optional<T> Read(std::string_view key) {
    std::unique_lock<std::mutex> lock;
    PrefsState& s = Loaded(lock);
    auto it = s.values.find(key);
    if (it == s.values.end())
        return std::nullopt;
    // get_if gives null when the key holds another type, so a mismatch looks like a missing key.
    // The value is returned as a copy because the lock ends with this function.
    if (const T* value = std::get_if<T>(&it->second))
        return *value;
    return std::nullopt;
}

/// Equal values, floats compared by their bits (so a NaN stored again is no change).
bool SameValue(const Value& a, const Value& b) {
    // The type is part of the value: storing 1.0f over the int 1 is a change and turns the key
    // into a float.
    if (a.index() != b.index())
        return false;
    // Comparing bits also tells 0.0f from -0.0f, which == would treat as equal.
    if (const auto* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

void Write(std::string_view key, Value value) {
    std::unique_lock<std::mutex> lock;
    PrefsState& s = Loaded(lock);
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(std::string(key), std::move(value));
        // The flag is raised only for a new key or a different value, so setting the same value
        // every frame causes no disk writes.
        s.dirty = true;
    } else if (!SameValue(it->second, value)) {
        it->second = std::move(value);
        s.dirty = true;
    }
}

/// Writes the store when it changed. Caller holds the lock.
bool SaveLocked(PrefsState& s) {
    // Nothing to write counts as success and leaves the save timing alone.
    if (!s.dirty)
        return true;
    json entries = json::object();
    for (const auto& [key, value] : s.values) {
        entries[key] = EntryJson(value);
    }
    json doc = {{"version", FILE_VERSION}, {"entries", std::move(entries)}};
    std::string text;
    try {
        text = doc.dump(2);
    } catch (const json::type_error&) {
        // A key or text that is not valid UTF-8: store it with the bad bytes replaced.
        Log::Warning(LOG_TAG, "A preference holds text that is not UTF-8; replacing its bad bytes");
        // Only the file text is altered; the map keeps the original bytes until the next load.
        text = doc.dump(2, ' ', false, json::error_handler_t::replace);
    }
    std::string error;
    const bool written = files::WriteFileAtomic(s.file, text, &error);
    // The time is taken after failures too, so the longer retry wait runs from the attempt.
    s.lastWrite = Time::realtimeSinceStartup();
    s.nextInterval = written ? PlayerPrefs::AUTOSAVE_INTERVAL : PlayerPrefs::AUTOSAVE_RETRY_INTERVAL;
    if (!written) {
        Log::Error(LOG_TAG, Concat("Cannot save preferences to ", s.file.string(), ": ", error));
        // Returning with the dirty flag still set lets a later SaveIfDue() try again.
        return false;
    }
    s.dirty = false;
    return true;
}

}  // namespace

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    return Read<int32_t>(key).value_or(defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
    Write(key, Value(value));
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Read<float>(key).value_or(defaultValue);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Write(key, Value(value));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto value = Read<std::string>(key);
    return value ? std::move(*value) : std::string(defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Write(key, Value(std::string(value)));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    std::unique_lock<std::mutex> lock;
    PrefsState& s = Loaded(lock);
    return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    std::unique_lock<std::mutex> lock;
    PrefsState& s = Loaded(lock);
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        s.values.erase(it);
        s.dirty = true;
    }
}

void PlayerPrefs::DeleteAll() {
    std::unique_lock<std::mutex> lock;
    PrefsState& s = Loaded(lock);
    if (!s.values.empty()) {
        s.values.clear();
        s.dirty = true;
    }
}

bool PlayerPrefs::Save() {
    std::unique_lock<std::mutex> lock;
    // Unlike Flush(), this loads the store if it was never used.
    PrefsState& s = Loaded(lock);
    return SaveLocked(s);
}

void PlayerPrefs::SaveIfDue() {
    PrefsState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Going through S() instead of Loaded() keeps the frame loop from triggering the first file
    // read.
    if (!s.loaded || !s.dirty)
        return;
    const double now = Time::realtimeSinceStartup();
    // A clock that went back (a new runtime) makes the last write due at once.
    if (s.lastWrite && now >= *s.lastWrite && now - *s.lastWrite < s.nextInterval)
        return;
    SaveLocked(s);
}

void PlayerPrefs::Flush() {
    PrefsState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Ignores the interval, since the process may not reach another frame end.
    if (s.loaded)
        SaveLocked(s);
}

void PlayerPrefs::ReloadForTesting() {
    PrefsState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The save timing is kept, unlike in ResetForTesting().
    LoadLocked(s);
}

void PlayerPrefs::ResetForTesting() {
    PrefsState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Clearing this flag defers the read to the next Loaded() call.
    s.loaded = false;
    s.dirty = false;
    s.lastWrite.reset();
    s.nextInterval = PlayerPrefs::AUTOSAVE_INTERVAL;
    s.values.clear();
    s.file.clear();
}

}  // namespace engine
