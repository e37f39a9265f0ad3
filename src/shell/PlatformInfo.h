#pragma once

#include <string>

// What the usage record tells about the computer it runs on.
struct PlatformInfo
{
    static constexpr const char* kPlatform = "Linux";

    // VERSION_ID of the os-release file ("12"), else its PRETTY_NAME, else "".
    static std::string getPlatformVersion(const std::string& osRelease = "/etc/os-release");
    // The host name, as valid text.
    static std::string getComputerName();
    // The running application's name followed by "(64)" and "Standalone"; the wrapper type does
    // not change it.
    static std::string getDawName(int wrapperType);
};
