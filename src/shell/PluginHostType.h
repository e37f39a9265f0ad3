#pragma once

#include <string>

// The host application the processor runs in, told from the path of its executable. 0: none
// recognised (the standalone application, usually).
class PluginHostType
{
public:
    static std::string getHostPath();
    static int getHostType();
    // The code of a host executable's full path.
    static int hostTypeOfPath(const std::string& path);
};
