/*
 * Forwards downloads and cancel requests to one controller component, and holds the static rules
 * for file names, base addresses and event logging. Initialize creates the controller, and until
 * then downloads fail and cancels do nothing. The static helpers need no instance.
 * ResolveMusicFile builds on IsSafeFileStem and DataFolder to turn a relative name into a checked
 * place on disk.
 */
#include "framework/StorageManager.h"

#include <system_error>

#include "framework/AmazonStorageController.h"
#include "framework/GameDataFilePath.h"
#include "framework/services/Services.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Paths.h"

namespace {
constexpr std::string_view LOG_TAG = "[Storage]";

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
}  // namespace

void StorageManager::Initialize(const std::vector<std::string>& urls) {
    if (m_isInit)
        return;
    // Set before the work below, so a later call returns early and neither adds a second
    // controller nor changes the base list.
    m_isInit = true;
    FILE_PATH = engine::Paths::DataDir().string();
    m_storageController = gameObject()->AddComponent<AmazonStorageController>();
    m_storageController->SetUp(urls);
}

void StorageManager::SetupURLBackup(const std::vector<std::string>& urls) {
    Initialize(urls);
    // On a later call Initialize returns at once, so this line is what hands over the new list.
    m_storageController->SetUp(urls);
}

void StorageManager::DownloadFile(const std::string& fileName, bool isEncryption,
                                  DownloadCallback downloadSuccess, DownloadCallback downloadFailed,
                                  DownloadProgressCallback downloadProgress, bool isUseURLBackup) {
    if (m_storageController == nullptr) {
        engine::Log::Error(LOG_TAG,
                           "download of \"" + fileName + "\" asked before any storage base was set up");
        // The failure callback runs before this function returns, so callers must have their own
        // state ready before they ask for a download.
        if (downloadFailed)
            downloadFailed();
        return;
    }
    std::filesystem::path destination = std::filesystem::path(FILE_PATH) / fileName;
    m_storageController->DownloadFile(fileName, destination, isEncryption, std::move(downloadSuccess),
                                      std::move(downloadFailed), std::move(downloadProgress), isUseURLBackup,
                                      0);
}

void StorageManager::CancelDownloadFile() {
    if (m_storageController != nullptr)
        m_storageController->CancelDownloadFile();
}

bool StorageManager::IsSafeFileStem(std::string_view stem) {
    // When ResolveMusicFile passes a whole name, the extension counts towards the length limit.
    if (stem.empty() || stem.size() > MAX_FILE_NAME_LENGTH || stem.front() == '.')
        return false;
    if (stem.find("..") != std::string_view::npos)
        return false;
    for (char c : stem) {
        // Neither slash nor backslash is in the set, so an accepted name cannot reach into a
        // subfolder.
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '.' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

std::filesystem::path StorageManager::DataFolder() {
    return FILE_PATH.empty() ? engine::Paths::DataDir() : std::filesystem::path(FILE_PATH);
}

std::optional<std::filesystem::path> StorageManager::ResolveMusicFile(std::string_view fileName) {
    const std::string prefix = std::string(GameDataFilePath::MUSIC_PATH) + "/";
    // A name shorter than the prefix is simply unequal, because substr shortens the count to fit.
    // "Music/abc.ogg" passes and leaves "abc.ogg".
    if (fileName.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    std::string_view name = fileName.substr(prefix.size());
    if (!IsSafeFileStem(name))
        return std::nullopt;
    std::string_view stem;
    if (EndsWith(name, ".ogg"))
        stem = name.substr(0, name.size() - 4);
    else if (EndsWith(name, ".json"))
        stem = name.substr(0, name.size() - 5);
    else
        return std::nullopt;
    if (stem.empty())
        return std::nullopt;

    // Links are followed: neither the folder nor the file may lead out of the data folder.
    std::error_code ec;
    // The weak form is used because a file still to be downloaded does not exist yet. Resolving
    // the root first lets a data folder that is itself reached through a link pass the parent
    // comparison below.
    std::filesystem::path root = std::filesystem::weakly_canonical(DataFolder(), ec);
    if (ec)
        return std::nullopt;
    // Left unresolved on purpose of the comparison: if the song folder is a link elsewhere, the
    // resolved parent differs and the name is refused.
    std::filesystem::path folder = root / GameDataFilePath::MUSIC_PATH;
    std::filesystem::path place = std::filesystem::weakly_canonical(folder / std::string(name), ec);
    // A link at the file's own place (even a dangling one) is refused rather than trusted.
    std::error_code linkError;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(folder / std::string(name), linkError)))
        return std::nullopt;
    if (ec || place.parent_path() != folder || place.filename() != std::string(name))
        return std::nullopt;
    return place;
}

std::string StorageManager::NormalizeBaseUrl(std::string_view base) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!base.empty() && isSpace(base.front()))
        base.remove_prefix(1);
    // Spaces and slashes are stripped in one loop, so mixed endings go too: "base/ / " becomes
    // "base". Input of only these characters gives an empty string.
    while (!base.empty() && (isSpace(base.back()) || base.back() == '/'))
        base.remove_suffix(1);
    return std::string(base);
}

void StorageManager::LogEvent(std::string_view eventName, std::string_view id) {
    engine::Log::Info(
        LOG_TAG, id.empty() ? std::string(eventName) : std::string(eventName) + " id=" + std::string(id));
    if (id.empty())
        services::Analytics().LogEvent(eventName);
    else
        services::Analytics().LogEvent(eventName, id);
}
