#pragma once

#include <string>

// The program's version, source revision and build time, for the log and the page.
class CVBuildInfo
{
public:
    // "\nVexa Plugin version <version>commit: <revision>\nBuilt at hh:mm:ss Mmm dd yyyy\t"
    static std::string BuildInfo();
    static std::string pluginVersion();
    // The 40 lower-case hexadecimal digits of the revision the program was built from.
    static std::string sourceRevision();
};
