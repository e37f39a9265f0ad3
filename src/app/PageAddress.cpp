/*
 * Builds the page's file address, going through a symbolic link when the resource folder's path
 * contains a space.
 */
#include "app/PageAddress.h"

#include "model/CVLogWithSrcLocation.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string PageAddress::of(const std::string& resourceFolder, const std::string& privateFolder)
{
    std::string root = resourceFolder;
    if (resourceFolder.find(' ') != std::string::npos && !privateFolder.empty())
    {
        const std::string link = privateFolder + linkName;
        if (replaceLink(link, resourceFolder))
            root = link;
    }
    return "file://" + root + "/HTML/index.html";
}

// The link is made beside its place and renamed over it, so the page never sees a half-made one.
bool PageAddress::replaceLink(const std::string& link, const std::string& target)
{
    std::error_code error;
    // Examines the entry itself without following it, so a link whose target has gone still counts
    // as a link and can be replaced.
    const fs::file_status existing = fs::symlink_status(link, error);
    if (fs::exists(existing) && !fs::is_symlink(existing))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "refused %s: not our link", link.c_str());
        return false;
    }
    const std::string fresh = link + ".new";
    // A leftover from an interrupted run would make the creation below fail.
    fs::remove(fresh, error);
    fs::create_directory_symlink(target, fresh, error);
    if (!error)
        fs::rename(fresh, link, error);
    if (error)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "cannot link %s: %s", link.c_str(), error.message().c_str());
        fs::remove(fresh, error);
        return false;
    }
    return true;
}
