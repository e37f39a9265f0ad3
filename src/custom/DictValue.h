#pragma once

#include "model/CVVariant.h"

#include <string>

// An event argument read as T (a model pointer or int), as it is stored; a missing argument
// reads as T's zero.
template <class T> T dict_value(const CVPropertyMap& arguments, const std::string& name)
{
    const auto found = arguments.find(name);
    if (found == arguments.end() || !found->second)
        return T{};
    return static_cast<T>(*found->second);
}
