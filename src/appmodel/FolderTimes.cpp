/*
 * Reads file times through Linux statx, because juce::Time can hold the milliseconds it delivers.
 */
#include "appmodel/FolderTimes.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace
{
juce::Time timeOf(const struct statx_timestamp& t)
{
    // Whole seconds and nanoseconds both become milliseconds: 5 s and 250,000,000 ns give 5250.
    return juce::Time(static_cast<juce::int64>(t.tv_sec) * 1000 +
                      static_cast<juce::int64>(t.tv_nsec / 1000000));
}

bool statOf(const std::string& path, unsigned int mask, struct statx& info)
{
    return statx(AT_FDCWD, path.c_str(), 0, mask, &info) == 0;
}
} // namespace

juce::Time FolderTimes::creationTime(const std::string& path)
{
    struct statx info = {};
    if (!statOf(path, STATX_BTIME | STATX_CTIME, info))
        return juce::Time(0);
    // The returned mask tells whether a birth time was really filled in; the change time was
    // requested in the same call as the substitute.
    return timeOf((info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime : info.stx_ctime);
}

juce::Time FolderTimes::modificationTime(const std::string& path)
{
    struct statx info = {};
    if (!statOf(path, STATX_MTIME, info))
        return juce::Time(0);
    return timeOf(info.stx_mtime);
}
