/*
 * Formats parameter texts through fixed stack buffers; signedDbText() chooses sign and precision
 * by range and leaves the formatting to wstringWithFormat().
 */
#include "dsp/FxFormat.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>

namespace
{
constexpr int kFormatBufferSize = 2048;
}

std::wstring wstringWithFormat(const wchar_t* format, ...)
{
    wchar_t buffer[kFormatBufferSize] = {};
    va_list args;
    va_start(args, format);
    // vswprintf fails outright on overflow; the zeroed buffer then keeps what fitted.
    std::vswprintf(buffer, kFormatBufferSize - 1, format, args);
    va_end(args);
    buffer[kFormatBufferSize - 1] = L'\0';
    return std::wstring(buffer);
}

std::string stringWithFormat(const char* format, ...)
{
    char buffer[kFormatBufferSize] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, kFormatBufferSize, format, args);
    va_end(args);
    return std::string(buffer);
}

std::wstring signedDbText(float db)
{
    const auto value = static_cast<double>(db);
    // The range is tested before rounding, so 9.999 still takes the two-decimal form and reads
    // "+10.00dB".
    if (db >= 10.0f)
        return wstringWithFormat(L"+%1.1fdB", value);
    if (db >= 0.0f)
        return wstringWithFormat(L"+%1.2fdB", value);
    // The minus sign comes from the number itself, so only the forms above write a sign.
    if (db > -10.0f)
        return wstringWithFormat(L"%1.2fdB", value);
    return wstringWithFormat(L"%1.1fdB", value);
}
