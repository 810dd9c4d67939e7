#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/runtime/Files.h"
#include "platform/runtime/Paths.h"
#include "platform/storage/SaveFileStore.h"

namespace benchsupport {

/// A fresh data folder for one benchmark, restored and removed when it goes. With
/// `durable` off, atomic writes skip their fsyncs while it exists.
class ScratchDataDir {
public:
    explicit ScratchDataDir(const char* name, bool durable = true) : m_durable(durable) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string("velourin-bench-") + name + "-XXXXXX"))
                .string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_dir = pattern;
        m_previous = engine::Paths::DataDir();
        engine::Paths::SetDataDir(m_dir);
        engine::SaveFileStore::ResetForTesting();
        engine::files::SetDurableWrites(durable);
    }
    ~ScratchDataDir() {
        engine::files::SetDurableWrites(true);
        engine::SaveFileStore::ResetForTesting();
        engine::Paths::SetDataDir(m_previous);
        std::error_code ec;
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir, ec);
    }
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;
    bool Ok() const { return !m_dir.empty(); }
    const std::filesystem::path& path() const { return m_dir; }

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_previous;
    bool m_durable;
};

}  // namespace benchsupport
