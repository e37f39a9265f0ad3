/*
 * Interface for turning one log call's arguments into finished text.
 */
#pragma once

#include <cstdarg>
#include <string>

class ILogFormatter
{
public:
    virtual ~ILogFormatter() = default;
    virtual std::string Format(const char* file, int line, const char* format, va_list args) = 0;
};
