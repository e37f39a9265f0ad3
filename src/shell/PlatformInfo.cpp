/*
 * Reports the system version, the host name and the running application's name as text. The
 * version comes from a key and value file read into a map, the host name from gethostname, and the
 * application name from the executable's file name; what is read from the system passes through
 * validUtf8 before it is returned.
 */
#include "shell/PlatformInfo.h"

#include "model/Utf8Conversion.h"

#include <juce_core/juce_core.h>
#include <unistd.h>

#include <fstream>
#include <map>

namespace
{
// KEY=value lines; values may be quoted.
std::map<std::string, std::string> readOsRelease(const std::string& path)
{
    std::map<std::string, std::string> entries;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
    {
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string value = line.substr(equals + 1);
        // The length test keeps a value that is one lone quote from being taken as both its
        // opening and its closing quote.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        entries[line.substr(0, equals)] = value;
    }
    return entries;
}
} // namespace

std::string PlatformInfo::getPlatformVersion(const std::string& osRelease)
{
    auto entries = readOsRelease(osRelease);
    // Looking up a missing key inserts an empty string, so an unreadable file gives an empty
    // result; inserting the second key leaves this reference valid, as map elements do not move.
    const std::string& version = entries["VERSION_ID"];
    return validUtf8(version.empty() ? entries["PRETTY_NAME"] : version);
}

std::string PlatformInfo::getComputerName()
{
    // The last byte is never offered to gethostname, so the zero-filled buffer stays terminated
    // even when the name is cut off.
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0)
        return {};
    return validUtf8(name);
}

std::string PlatformInfo::getDawName(int)
{
    const auto app = juce::File::getSpecialLocation(juce::File::currentApplicationFile);
    return validUtf8(app.getFileNameWithoutExtension().toStdString()) + "(64)" + "Standalone";
}
