#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/IStorageController.h"
#include "framework/SingletonMono.h"

/// The storage facade: downloads song files from the storage server into the data folder
/// through its controller (a second component on its own object), and passes on the loading
/// screen's cancel request. Only files directly inside the data folder's "Music" folder, with
/// a safe name ending ".ogg" or ".json", are ever downloaded.
class StorageManager : public SingletonMono<StorageManager> {
public:
    /// The data folder; empty until Initialize.
    static inline std::string FILE_PATH;

    /// Longest file name (stem and extension) accepted from the catalogue.
    static constexpr std::size_t MAX_FILE_NAME_LENGTH = 128;

    /// First call only: sets FILE_PATH, adds the controller and hands it `urls`.
    void Initialize(const std::vector<std::string>& urls);
    /// Initialize, then replaces the controller's base list with `urls`.
    void SetupURLBackup(const std::vector<std::string>& urls);
    /// Downloads `fileName` ("Music/<stem>.ogg" or "Music/<stem>.json") into the data folder,
    /// starting with the main base. A name that fails validation, or a call before
    /// Initialize, fails at once with a log line.
    void DownloadFile(const std::string& fileName, bool isEncryption, DownloadCallback downloadSuccess,
                      DownloadCallback downloadFailed, DownloadProgressCallback downloadProgress,
                      bool isUseURLBackup);
    void CancelDownloadFile();

    IStorageController* StorageController() const { return m_storageController; }
    bool IsInitialized() const { return m_isInit; }

    /// True for a name the catalogue may use as a file stem: 1 to MAX_FILE_NAME_LENGTH
    /// characters of [A-Za-z0-9_.-], no "..", not starting with '.'.
    static bool IsSafeFileStem(std::string_view stem);
    /// For "Music/<name>" whose name is a safe stem ending ".ogg" or ".json" and whose place
    /// resolves (links followed) to a file directly inside the data folder's "Music" folder:
    /// that place. Nullopt otherwise (the caller logs).
    static std::optional<std::filesystem::path> ResolveMusicFile(std::string_view fileName);
    /// FILE_PATH, or the engine's data folder while FILE_PATH is unset.
    static std::filesystem::path DataFolder();
    /// The one form of a storage base address that every file address is built on: spaces
    /// around it and every trailing "/" removed, so that base + "/" + file never holds "//".
    static std::string NormalizeBaseUrl(std::string_view base);
    /// Reports an analytics event (with its one parameter "id" unless `id` is empty) and logs it.
    static void LogEvent(std::string_view eventName, std::string_view id = {});

private:
    bool m_isInit = false;
    IStorageController* m_storageController = nullptr;
};
