#pragma once

#include <string>

// printf-style texts of parameter values; output beyond 2047 characters is truncated.
std::wstring wstringWithFormat(const wchar_t* format, ...);
std::string stringWithFormat(const char* format, ...);
