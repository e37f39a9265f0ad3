/*
 * Declares the standard log line layout, whose static pieces can be used without a formatter
 * object.
 */
#pragma once

#include "model/ILogFormatter.h"

// "[<time>][<pid>:<tid>]<message>\t[<file base name>:<line>]\n"
class DefaultLogFormatter : public ILogFormatter
{
public:
    std::string Format(const char* file, int line, const char* format, va_list args) override;

    // Longest message and location text, in bytes.
    static constexpr int maxPieceLength = 2046;

    static std::string formatMessage(const char* format, va_list args);
    static std::string locationText(const char* file, int line);
    // Returns a pointer into `file`, valid only as long as that text; null gives "".
    static const char* baseName(const char* file);
    static std::string timeText();
};
