/*
 * Logs a pair of lines around a scope; a null name is logged as empty text.
 */
#include "model/ScopeLogger.h"

#include "model/CVLogWithSrcLocation.h"

ScopeLogger::ScopeLogger(const char* name_, const char* file_, int line_)
    : name(name_ != nullptr ? name_ : ""), file(file_), line(line_)
{
    CVLogWithSrcLocation(file, line, "-->\t%s", name);
}

ScopeLogger::~ScopeLogger()
{
    CVLogWithSrcLocation(file, line, "<--\t%s", name);
}
