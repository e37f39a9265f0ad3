#pragma once

#include <string>

// Bytes (any value, NUL included) in a std::string.
class _astr : public std::string
{
public:
    _astr() = default;
    _astr(const char* text); // null gives ""
    _astr(const std::string& text);

    // Lower-cases A to Z in place up to the first NUL byte; returns itself.
    _astr& tolower();
};
