/*
 * Reads whole files and replaces files atomically through a temporary in the same folder.
 * WriteFileAtomic writes and syncs the temporary, then renames it over the target; if the process
 * dies before the rename, RemoveStaleTemporaries can later find the leftover by its name. The two
 * share the name format built in TempSuffix, so a change to one needs the same change in the
 * other.
 */
#include "platform/runtime/Files.h"

#include "platform/runtime/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace engine::files {
namespace {

std::function<void(const std::filesystem::path&)>& BeforeRenameHook() {
    static std::function<void(const std::filesystem::path&)> hook;
    return hook;
}

std::atomic<bool>& Durable() {
    static std::atomic<bool> durable{true};
    return durable;
}

std::string TempSuffix() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    std::ostringstream out;
    // The process id comes first because the cleanup parses it. The counter separates writes
    // within this process, and the random part separates processes that were given the same id at
    // different times.
    out << ".tmp." << ::getpid() << "." << counter++ << "." << std::hex << rd();
    return out.str();
}

// Reads errno, so it must be called before close or unlink, which may overwrite it.
bool Fail(std::string* error, const std::string& what) {
    if (error != nullptr) {
        *error = what + ": " + std::strerror(errno);
    }
    return false;
}

}  // namespace

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream data;
    data << in.rdbuf();
    // Only bad() is tested because copying an empty file sets the fail bit on the output stream;
    // an empty file therefore returns an empty string, not nullopt.
    if (in.bad()) {
        return std::nullopt;
    }
    return data.str();
}

bool ReadFile(const std::filesystem::path& path, std::string& text, std::string& why) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        why = std::strerror(errno);
        return false;
    }
    char buffer[8192];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        text.append(buffer, n);
    // fread returns 0 both at the end and on an error, and ferror tells them apart. errno is saved
    // before fclose can change it. Whatever was read before a failure stays in the text.
    const bool failed = std::ferror(in) != 0;
    const int error = errno;
    std::fclose(in);
    if (failed)
        why = std::strerror(error);
    return !failed;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error,
                     std::filesystem::perms perms) {
    std::error_code ec;
    std::filesystem::path dir = path.parent_path();
    if (!dir.empty()) {
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            if (error != nullptr)
                *error = "cannot create folder " + dir.string() + ": " + ec.message();
            return false;
        }
    }
    // A rename is atomic only within one file system, hence the same folder.
    std::filesystem::path temp = path;
    temp += TempSuffix();
    // O_EXCL refuses an existing name instead of writing into it. The target ends up with this
    // file's permissions, as narrowed by the umask, not those of the file it replaces.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(perms));
    if (fd < 0) {
        return Fail(error, "cannot create " + temp.string());
    }
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(error, "cannot write " + temp.string());
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        // write may accept only part of the data, so the loop goes on from where it stopped.
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Synced before the rename; otherwise a power loss could leave the target's name on incomplete
    // data.
    if (Durable().load() && ::fsync(fd) != 0) {
        Fail(error, "cannot sync " + temp.string());
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    ::close(fd);
    if (BeforeRenameHook()) {
        BeforeRenameHook()(temp);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        Fail(error, "cannot replace " + path.string());
        ::unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself last. Its result is not reported, since the new
    // file is already in place.
    int dfd =
        Durable().load() ? ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// Temporaries are named "<target>.tmp.<pid>.<n>.<random>" (TempSuffix).
void RemoveStaleTemporaries(const std::filesystem::path& path) {
    const std::string prefix = path.filename().string() + ".tmp.";
    std::error_code ec;
    std::filesystem::directory_iterator it(
        path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path(), ec);
    // A folder that cannot be opened sets ec and ends the loop quietly.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        long pid = 0;
        const char* first = name.data() + prefix.size();
        const char* last = name.data() + name.size();
        auto [end, err] = std::from_chars(first, last, pid);
        // For the target "save.json", "save.json.tmp.412.0.9f" yields 412. Zero and negative ids
        // are refused because kill would take them as process groups.
        if (err != std::errc() || end == first || end == last || *end != '.' || pid <= 0) {
            continue;
        }
        // Our own temporaries are never in flight here: callers hold their own write lock.
        if (pid != static_cast<long>(::getpid()) &&
            (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) {
            // Signal 0 only tests whether the process exists. Any error but ESRCH, such as a lack
            // of permission, counts as alive, so the file is kept.
            continue;  // alive, or we cannot tell
        }
        // A separate error code keeps one failed removal from ending the loop.
        std::error_code removeEc;
        if (std::filesystem::remove(it->path(), removeEc)) {
            Log::Info("[Files]",
                      Concat("removed the temporary of an interrupted write: ", it->path().string()));
        }
    }
}

void SetDurableWrites(bool durable) {
    Durable() = durable;
}

void SetBeforeRenameHookForTesting(std::function<void(const std::filesystem::path& temp)> hook) {
    BeforeRenameHook() = std::move(hook);
}

}  // namespace engine::files
