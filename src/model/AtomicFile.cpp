/*
 * Saves a file by way of a temporary sibling and clears away siblings that dead processes left.
 * replace gets a name from temporaryFor, writeSynced creates and fills that file, and a rename
 * puts it in the target's place. removeLeftovers walks folders and hands what is not a folder to
 * removeIfLeftover, which parses the name with isTemporaryName and spares files whose process
 * still runs. temporaryFor and isTemporaryName are two halves of one name format and must change
 * together.
 */
#include "model/AtomicFile.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/ProductHelper.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace
{
namespace fs = std::filesystem;

constexpr const char* kSuffix = ".tmp";
constexpr size_t kUuidLength = 36;

bool isUuid(const std::string& text)
{
    if (text.size() != kUuidLength)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Dashes stand at 8, 13, 18 and 23, digits or uppercase A to F elsewhere; lowercase hex is
        // refused.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        if (dash ? c != '-' : !(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// "<digits>-" in front of the UUID, or nothing (0).
bool readPid(const std::string& text, long& pid)
{
    pid = 0;
    if (text.empty())
        return true;
    // One to ten digits and the dash, so the value stays at or below 9999999999, which a 64-bit
    // long holds.
    if (text.size() < 2 || text.size() > 11 || text.back() != '-')
        return false;
    for (size_t i = 0; i + 1 < text.size(); ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        pid = pid * 10 + (text[i] - '0');
    }
    return pid > 0;
}

bool processRuns(long pid)
{
    // Signal 0 delivers nothing and only tests that the process exists; EPERM means it exists
    // under another user. A pid of 0 must not reach kill, where it would address the caller's own
    // process group.
    return pid > 0 && pid <= INT32_MAX && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

bool writeAll(int fd, const char* bytes, size_t size)
{
    // write may take only part of the bytes, so the loop goes on from where it stopped; a size of
    // 0 succeeds at once.
    while (size > 0)
    {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool writeSynced(const std::string& file, const void* bytes, size_t size)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, static_cast<const char*>(bytes), size);
    // The calls stand before "&& ok" so that fsync and close run even after a failed write and the
    // descriptor is released.
    ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

// A file of another running process (another instance of the program saving) is kept.
bool removeIfLeftover(const fs::directory_entry& entry)
{
    long pid = 0;
    std::error_code error;
    const std::string name = entry.path().filename().string();
    // isTemporaryName fills pid before processRuns reads it, so the order of these tests matters.
    if (!entry.is_regular_file(error) || !AtomicFile::isTemporaryName(name, pid) || processRuns(pid))
        return false;
    if (fs::remove(entry.path(), error))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "removed %s, left by a save that did not finish",
                             entry.path().c_str());
        return true;
    }
    CVLogWithSrcLocation(__FILE__, __LINE__,
                         "[ERROR] cannot remove %s, left by a save that did not finish: %s",
                         entry.path().c_str(), error.message().c_str());
    return false;
}
} // namespace

std::string AtomicFile::temporaryFor(const std::string& target)
{
    const fs::path path(target);
    const std::string name = "." + path.filename().string() + "." + std::to_string(::getpid()) + "-" +
                             ProductHelper::getUUID() + kSuffix;
    return (path.parent_path() / name).string();
}

bool AtomicFile::isTemporaryName(const std::string& fileName, long& pid)
{
    const size_t suffix = std::char_traits<char>::length(kSuffix);
    if (fileName.size() < 1 + 1 + 1 + kUuidLength + suffix || fileName[0] != '.' ||
        fileName.compare(fileName.size() - suffix, suffix, kSuffix) != 0)
        return false;
    // For a target named "a" and process 77 the name has 46 characters: uuidAt is 46 - 4 - 36 = 6,
    // the dot is found at 2, and readPid gets the 3 characters "77-".
    const size_t uuidAt = fileName.size() - suffix - kUuidLength;
    if (!isUuid(fileName.substr(uuidAt, kUuidLength)))
        return false;
    // ".<name>.[<pid>-]<UUID>.tmp": the dot that ends the target's name.
    const size_t dot = fileName.rfind('.', uuidAt - 1);
    return dot != std::string::npos && dot > 1 && readPid(fileName.substr(dot + 1, uuidAt - dot - 1), pid);
}

bool AtomicFile::replace(const std::string& target, const void* bytes, size_t size)
{
    if (target.empty())
        return false;
    const std::string temporary = temporaryFor(target);
    if (writeSynced(temporary, bytes, size) && std::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}

int AtomicFile::removeLeftovers(const std::string& folder, int depth)
{
    std::error_code error;
    int removed = 0;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
    {
        std::error_code kind;
        // Tested first because is_directory follows links and would lead the walk out of the
        // folder.
        if (it->is_symlink(kind))
            continue; // never ours
        if (!it->is_directory(kind))
            removed += removeIfLeftover(*it) ? 1 : 0;
        else if (depth > 0)
            removed += removeLeftovers(it->path().string(), depth - 1);
    }
    return removed;
}
