#pragma once

#include <string>

// The address the editor loads the page from. The page-file handler takes a file address's path
// without percent-decoding, so a resource folder whose path holds a space is reached through the
// link "tempkeltoLink" in the user's private temporary folder.
class PageAddress
{
public:
    // "file://" + the resource folder (or the link to it) + "/HTML/index.html". `privateFolder`
    // ends with "/". An entry at the link's place that is not a symbolic link is left alone,
    // logged, and the resource folder is used as it stands.
    static std::string of(const std::string& resourceFolder, const std::string& privateFolder);
    static constexpr const char* linkName = "tempkeltoLink";

private:
    static bool replaceLink(const std::string& link, const std::string& target);
};
