#pragma once

// The log call of the whole program: a printf-style message with the caller's source file
// and line. The format must be a literal of the caller; outside text goes in as "%s".
void CVLogWithSrcLocation(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
