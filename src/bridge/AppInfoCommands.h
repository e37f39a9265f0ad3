#pragma once

#include <string>

class BuiltinCommandTable;

// The built-ins that tell the page about the program and its environment: build, run mode,
// format, host, operating system, processor id, documents folder.
class AppInfoCommands
{
public:
    static void addTo(BuiltinCommandTable& table);

    // The name of a plug-in wrapper code: 1 "VST" ... 5 "Standalone", else "Undefined".
    static std::string formatName(int wrapperCode);
    // The executable's file name: what follows the path's last "/" (all of it without one).
    static std::string hostName(const std::string& hostPath);
};
