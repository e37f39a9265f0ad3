#pragma once

#include <cstdarg>

// A log sink. Write receives one finished line; Output formats and prints a message itself.
class ILogWritter
{
public:
    virtual ~ILogWritter() = default;
    virtual void Write(const char* line) = 0;
    virtual void Output(const char* file, int line, const char* format, va_list args) = 0;
};
