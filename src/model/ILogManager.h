#pragma once

#include "model/ILogWritter.h"

#include <cstdarg>

class ILogManager
{
public:
    virtual ~ILogManager() = default;
    virtual void AddWritter(ILogWritter* writer) = 0;
    virtual void Output(const char* file, int line, const char* format, va_list args) = 0;

    // The process-wide manager; exists from static initialisation on.
    static ILogManager* shareInstance();
};
