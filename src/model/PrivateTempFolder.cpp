/*
 * Makes or finds a folder that belongs to the effective user. The fixed name is tried first, and
 * whatever stands there is checked through an open descriptor before its path is returned. If that
 * fails, a mkdtemp folder is used and remembered per parent in a map guarded by a mutex.
 */
#include "model/PrivateTempFolder.h"

#include "model/CVLogWithSrcLocation.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Opened without following a link, so the checks are made on the folder itself.
bool isOwnPrivateFolder(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    // fstat and fchmod act on the opened folder, so swapping the path in between changes nothing.
    // Mode 0755 & 077 leaves 055, so it is narrowed.
    bool own = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
    if (own && (info.st_mode & 077) != 0)
        own = fchmod(fd, 0700) == 0;
    close(fd);
    return own;
}

std::string fallbackFolder(const std::string& parent)
{
    static std::mutex mutex;
    static std::map<std::string, std::string> made;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = made.find(parent);
    // Checked again because the remembered folder may have been removed since; a new one then
    // replaces the entry.
    if (found != made.end() && isOwnPrivateFolder(found->second))
        return found->second + "/";
    std::string pattern = parent + "vexa-" + std::to_string(geteuid()) + "-XXXXXX";
    // mkdtemp writes the final name over the X characters, so `pattern` is the real path
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "no private temporary folder in %s: %s", parent.c_str(),
                             std::strerror(errno));
        return "";
    }
    CVLogWithSrcLocation(__FILE__, __LINE__, "temporary folder taken by another owner; using %s",
                         pattern.c_str());
    made[parent] = pattern;
    return pattern + "/";
}
} // namespace

std::string PrivateTempFolder::of(const std::string& parent)
{
    const std::string folder = parent + "vexa-" + std::to_string(geteuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fallbackFolder(parent);
    return isOwnPrivateFolder(folder) ? folder + "/" : fallbackFolder(parent);
}
