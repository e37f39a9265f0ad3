#pragma once

#include <functional>
#include <map>
#include <string>

struct NativeContext;

using NativeCommandFunction = std::function<void(NativeContext&)>;

// A handler's commands by exact name.
class NativeCommandHandlerFunctionMap : public std::map<std::string, NativeCommandFunction>
{
public:
    // Adds the commands whose names are not present yet: the first registration of a name wins.
    void append(const std::map<std::string, NativeCommandFunction>& commands);
};
