/*
 * Locates the resource, documents and temporary folders, preferring environment variables to the
 * defaults, and reports build and call stack details. The environment is read again on each folder
 * request, so nothing is cached here.
 */
#include "model/PlatformPaths.h"

#include "VexaModelSettings.h"
#include "model/CVLogWithSrcLocation.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <execinfo.h>

namespace
{
std::string environmentText(const char* name)
{
    const char* value = std::getenv(name);
    // getenv returns null for an unset name. Unset and empty variables thus look alike, and both
    // lead callers to their fallback.
    return value != nullptr ? value : "";
}

std::string withoutTrailingSlash(std::string path)
{
    // The size test keeps the root "/" intact, while "/data//" becomes "/data".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}
} // namespace

std::string getBundlePath()
{
    const std::string overridden = environmentText("VEXA_RESOURCES_DIR");
    if (!overridden.empty())
        return withoutTrailingSlash(overridden);
    const juce::File executable = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    if (executable == juce::File())
        return "";
    return executable.getParentDirectory().getChildFile("resources").getFullPathName().toStdString();
}

std::string getBundleVersion()
{
    return VEXA_BUNDLE_VERSION_TEXT;
}

std::string getSystemTemp()
{
    std::string path = environmentText("VEXA_TEMP_DIR");
    if (path.empty())
        path = environmentText("TMPDIR");
    if (path.empty())
        path = "/tmp";
    // The fallbacks above guarantee a non-empty path, which back() requires.
    if (path.back() != '/')
        path += '/';
    return path;
}

std::string getUserDocumentsPath()
{
    const std::string overridden = environmentText("VEXA_DOCUMENTS_DIR");
    if (!overridden.empty())
        return withoutTrailingSlash(overridden);
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory).getFullPathName().toStdString();
}

bool is64BitsArch()
{
    return sizeof(void*) == 8;
}

void dumpCallStack()
{
    constexpr int maxFrames = 10;
    void* frames[maxFrames];
    const int count = backtrace(frames, maxFrames);
    // Frame 0 is this function, so a single frame leaves no caller to log.
    if (count < 2)
        return;
    char** symbols = backtrace_symbols(frames, count);
    if (symbols == nullptr)
        return;
    for (int i = 1; i < count; ++i)
        CVLogWithSrcLocation(__FILE__, __LINE__, "caller: %s", symbols[i]);
    // One allocation holds the array and its strings, so it is freed once, after the last use.
    std::free(symbols);
}
