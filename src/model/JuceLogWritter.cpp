#include "model/JuceLogWritter.h"

#include "model/DefaultLogFormatter.h"
#include "model/JuceText.h"

#include <juce_core/juce_core.h>

#include <cstdio>

void JuceLogWritter::Write(const char* line)
{
    juce::Logger::writeToLog(toJuceString(line));
}

void JuceLogWritter::Output(const char* file, int line, const char* format, va_list args)
{
    // The message is formatted first so that neither it nor the file name is ever a format.
    const std::string message = DefaultLogFormatter::formatMessage(format, args);
    std::fputs(message.c_str(), stdout);
    std::fputs(DefaultLogFormatter::locationText(file, line).c_str(), stdout);
}
