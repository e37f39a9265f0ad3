/*
 * Builds the path of a pipe and checks what stands at its two FIFO names. The checks only read the
 * file system, so an answer holds for that moment.
 */
#include "bridge/PipePath.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/ProductHelper.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
enum class Entry
{
    missing,
    ownFifo,
    other
};

Entry entryAt(const std::string& file)
{
    struct stat info = {};
    // lstat does not follow links, so a link to an own FIFO counts as other. So does a failure
    // except ENOENT, such as a denied folder.
    if (lstat(file.c_str(), &info) != 0)
        return errno == ENOENT ? Entry::missing : Entry::other;
    return S_ISFIFO(info.st_mode) && info.st_uid == geteuid() ? Entry::ownFifo : Entry::other;
}
} // namespace

std::string PipePath::forName(const std::string& name)
{
    if (!ProductHelper::isSafeName(name))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] refused pipe name \"%s\"", name.c_str());
        return "";
    }
    const std::string folder = ProductHelper::systemTempPath();
    return folder.empty() ? "" : ProductHelper::pathConcat(folder, name);
}

bool PipePath::ownFifos(const std::string& path)
{
    return !path.empty() && entryAt(path + "_in") == Entry::ownFifo &&
           entryAt(path + "_out") == Entry::ownFifo;
}

bool PipePath::freeOrOwn(const std::string& path)
{
    if (path.empty())
        return false;
    const Entry in = entryAt(path + "_in");
    const Entry out = entryAt(path + "_out");
    // Each half is judged alone: one missing and one own FIFO pass here, while ownFifos() refuses
    // them.
    return in != Entry::other && out != Entry::other;
}
