/*
 * Builds one log line from the time, the process and thread ids, a printf-style message and the
 * source location. Format joins the pieces in that order; the static helpers keep no state and
 * also work alone.
 */
#include "model/DefaultLogFormatter.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{
// A zeroed 2048-byte buffer of which at most maxPieceLength bytes are used.
constexpr size_t bufferSize = 2048;
} // namespace

std::string DefaultLogFormatter::formatMessage(const char* format, va_list args)
{
    char buffer[bufferSize] = {};
    // The size includes the terminator, so longer messages are cut at 2046 bytes. The call
    // consumes args, which must not be read again without a restart.
    if (format != nullptr)
        std::vsnprintf(buffer, maxPieceLength + 1, format, args);
    return buffer;
}

std::string DefaultLogFormatter::locationText(const char* file, int line)
{
    char buffer[bufferSize] = {};
    std::snprintf(buffer, maxPieceLength + 1, "\t[%s:%d]\n", baseName(file), line);
    return buffer;
}

const char* DefaultLogFormatter::baseName(const char* file)
{
    if (file == nullptr)
        return "";
    // The result points into the argument: "src/a.cpp" gives "a.cpp".
    const char* slash = std::strrchr(file, '/');
    return slash != nullptr ? slash + 1 : file;
}

std::string DefaultLogFormatter::timeText()
{
    return juce::Time::getCurrentTime().toString(true, true, true, false).toStdString();
}

std::string DefaultLogFormatter::Format(const char* file, int line, const char* format, va_list args)
{
    const std::string message = formatMessage(format, args);
    char ids[64] = {};
    // The leading bracket closes the one opened before the time.
    std::snprintf(ids, sizeof(ids), "][%d:%llu]", static_cast<int>(getpid()),
                  static_cast<unsigned long long>(gettid()));
    std::string result = "[";
    result += timeText();
    result += ids;
    result += message;
    result += locationText(file, line);
    return result;
}
