/*
 * Packs the variadic arguments into a va_list and hands them to the shared ILogManager.
 */
#include "model/CVLogWithSrcLocation.h"

#include "model/ILogManager.h"

#include <cstdarg>

void CVLogWithSrcLocation(const char* file, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ILogManager::shareInstance()->Output(file, line, format, args);
    va_end(args);
}
