#pragma once

#include "model/ILogWritter.h"

// Hands lines to JUCE's current logger (or JUCE's debug output when none is installed). Any
// bytes are accepted: invalid UTF-8 in a line arrives as U+FFFD.
class JuceLogWritter : public ILogWritter
{
public:
    void Write(const char* line) override;
    // Prints to standard output; the manager never calls it.
    void Output(const char* file, int line, const char* format, va_list args) override;
};
