/*
 * Decides which paths the page's file commands may read or write. Folders and requested paths go
 * through the same resolvedPath, so that a plain comparison of their texts is enough to tell
 * whether one lies inside the other. Folder lists are filled once in the constructor, while single
 * files are added by grant during the run, and only those need the mutex.
 */
#include "bridge/FileAccessPolicy.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/PlatformPaths.h"
#include "model/ProductHelper.h"
#include "model/Utf8Conversion.h"

#include <juce_core/juce_core.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
void addFolder(std::vector<std::string>& folders, const std::string& path)
{
    const std::string resolved = FileAccessPolicy::resolvedPath(path);
    // An unresolvable folder is left out, since isInside reads the folder's last character and so
    // needs a text that is not empty.
    if (!resolved.empty())
        folders.push_back(resolved);
}

// The first part of `path` that does not exist, or "" when all of it does.
fs::path firstMissingPart(const fs::path& path)
{
    fs::path prefix;
    for (const fs::path& part : path)
    {
        prefix /= part;
        std::error_code error;
        // fs::status follows links, so a link whose target is gone counts as missing and is
        // returned. With only /home/u existing, /home/u/new/a.txt gives /home/u/new.
        if (!fs::exists(fs::status(prefix, error)))
            return prefix;
    }
    return {};
}
} // namespace

FileAccessPolicy::FileAccessPolicy()
{
    const std::string documents = getUserDocumentsPath();
    for (const std::string& folder :
         {ProductHelper::docPath(), ProductHelper::pathConcat(documents, "Vexa"),
          ProductHelper::pathConcat(documents, "VEXA_Pedal"), documents, desktopPath()})
        addFolder(writableFolders, folder);
    addFolder(readableFolders, getBundlePath());
}

std::string FileAccessPolicy::desktopPath()
{
    return juce::File::getSpecialLocation(juce::File::userDesktopDirectory).getFullPathName().toStdString();
}

std::optional<std::string> FileAccessPolicy::resolve(const std::string& path, Access access,
                                                     const char* command) const
{
    const std::string resolved = resolvedPath(path);
    if (!resolved.empty() && allows(resolved, access))
        return resolved;
    CVLogWithSrcLocation(__FILE__, __LINE__,
                         "[FileSystem] %s refused: %s is outside the folders the page may %s", command,
                         validUtf8(path).c_str(), access == Access::read ? "read" : "write");
    return std::nullopt;
}

void FileAccessPolicy::grant(const std::string& path, Access access)
{
    const std::string resolved = resolvedPath(path);
    if (resolved.empty())
        return;
    const std::lock_guard<std::mutex> hold(chosenMutex);
    // emplace leaves an existing entry alone, so a file first saved and then opened keeps its
    // write access; the reverse order raises read to write.
    auto [entry, added] = chosenFiles.emplace(resolved, access);
    if (!added && access == Access::write)
        entry->second = Access::write;
}

std::string FileAccessPolicy::resolvedPath(const std::string& path)
{
    // An embedded null character is refused as well, because system calls would end the path there
    // and reach another file than the one checked.
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos)
        return {};
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(fs::path(path), error);
    if (error)
        return {};
    const fs::path missing = firstMissingPart(resolved);
    // symlink_status looks at the link itself, which tells a dangling link from a name that is
    // simply not there yet.
    if (!missing.empty() && fs::is_symlink(fs::symlink_status(missing, error)))
        return {};
    return resolved.string();
}

bool FileAccessPolicy::isInside(const std::string& path, const std::string& folder)
{
    if (path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    // The match must end at a path separator: for the folder /d/Vexa, /d/Vexa/a passes but
    // /d/Vexa2 does not. A folder ending in "/", such as the root, already contains its separator.
    return path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/';
}

bool FileAccessPolicy::allows(const std::string& resolved, Access access) const
{
    // Write access to a folder includes reading, so this list is checked for both kinds.
    for (const std::string& folder : writableFolders)
        if (isInside(resolved, folder))
            return true;
    if (access == Access::read)
        for (const std::string& folder : readableFolders)
            if (isInside(resolved, folder))
                return true;
    const std::lock_guard<std::mutex> hold(chosenMutex);
    // Chosen files match by their whole path, so choosing one opens up nothing beside it.
    const auto chosen = chosenFiles.find(resolved);
    return chosen != chosenFiles.end() && (access == Access::read || chosen->second == Access::write);
}
