/*
 * Merges a batch of commands with emplace, which leaves existing entries untouched.
 */
#include "bridge/NativeCommandHandlerFunctionMap.h"

void NativeCommandHandlerFunctionMap::append(const std::map<std::string, NativeCommandFunction>& commands)
{
    for (const auto& [name, function] : commands)
        emplace(name, function);
}
