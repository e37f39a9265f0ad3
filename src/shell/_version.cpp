/*
 * Reads up to three integers from a version text and compares them as numbers from the first part
 * on, so 1.10.0 ranks above 1.9.0.
 */
#include "shell/_version.h"

#include <sstream>

_version::_version(const std::string& text)
{
    std::istringstream in(text);
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0 && in.get() == std::char_traits<char>::eof())
            return;
        int value = 0;
        if (!(in >> value) || value < 0)
            return;
        parts[i] = value;
    }
}

bool _version::operator<(const _version& other) const
{
    for (int i = 0; i < 3; ++i)
        if (parts[i] != other.parts[i])
            return parts[i] < other.parts[i];
    return false;
}
