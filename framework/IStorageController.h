#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// A download's outcome callbacks; either may be empty.
using DownloadCallback = std::function<void()>;
/// A download's progress, 0 to 1; may be empty.
using DownloadProgressCallback = std::function<void(float)>;

/// A storage back end: the base addresses, file downloads into the data folder, and the
/// cancel request of the loading screen.
class IStorageController {
public:
    virtual ~IStorageController() = default;

    /// Replaces the base addresses, first one first.
    virtual void SetUp(const std::vector<std::string>& urls) = 0;
    /// One attempt to fetch `fileName` from base `indexURL` and save it at `fileDestination`.
    /// Exactly one of `downloadSuccess` and `downloadFailed` runs, once the file is in place
    /// or the download is over for good (after any fallback to later bases).
    virtual void DownloadFile(const std::string& fileName, const std::filesystem::path& fileDestination,
                              bool isEncryption, DownloadCallback downloadSuccess,
                              DownloadCallback downloadFailed, DownloadProgressCallback downloadProgress,
                              bool isUseURLBackup, int indexURL) = 0;
    /// Writes `bytes` at `filePath`, replacing any previous file whole; false (logged) on failure.
    virtual bool SaveFile(const std::filesystem::path& filePath, std::string_view bytes,
                          bool isEncryption) = 0;
    /// Asks the next download that reports progress to stop.
    virtual void CancelDownloadFile() = 0;
};
