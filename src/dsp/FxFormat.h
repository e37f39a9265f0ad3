#pragma once

#include <string>

// printf-style texts of parameter values; output beyond 2047 characters is truncated.
std::wstring wstringWithFormat(const wchar_t* format, ...);
std::string stringWithFormat(const char* format, ...);

// A gain in dB with its sign: "+15.0dB", "+0.00dB", "-4.50dB", "-15.0dB" (two decimals inside
// +-10 dB).
std::wstring signedDbText(float db);
