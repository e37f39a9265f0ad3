#pragma once

#include <cstddef>
#include <string>

// Whole-file saves that a crash or a kill cannot leave half done: the bytes go to a hidden
// temporary file beside the target (same folder, so the same file system), are synced to disk,
// and the temporary file is renamed over the target in one step. The target therefore holds its
// old content or its new content, whole. A save killed before the rename leaves its temporary
// file behind; removeLeftovers clears those at the next start.
//
// Temporary names: "." + target name + "." + process id + "-" + UUID + ".tmp". Names of
// earlier builds, "." + target name + "." + UUID + ".tmp", count as leftovers too.
class AtomicFile
{
public:
    // False (temporary file removed, target untouched) when any step fails.
    static bool replace(const std::string& target, const void* bytes, size_t size);
    static bool replace(const std::string& target, const std::string& bytes)
    {
        return replace(target, bytes.data(), bytes.size());
    }

    static std::string temporaryFor(const std::string& target);
    // Whether a file name is one of our temporary names; pid is the process that made it, or 0
    // for a name that does not record one.
    static bool isTemporaryName(const std::string& fileName, long& pid);

    // Removes the temporary files of saves that no running process owns, in `folder` and its
    // subfolders down to `depth` levels (0: the folder alone; links are not followed). Each
    // removal is logged. Returns how many were removed.
    static int removeLeftovers(const std::string& folder, int depth);
};
