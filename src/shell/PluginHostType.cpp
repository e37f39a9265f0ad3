/*
 * Turns the path of the host executable into a numeric code. getHostType asks JUCE for the path
 * and passes it to hostTypeOfPath, which splits off the file name and walks a constant rule table
 * from the top until one rule holds. There is no shared mutable state, so a given path always
 * yields the same code, and the order of the table decides between rules that would both match.
 */
#include "shell/PluginHostType.h"

#include <juce_core/juce_core.h>

#include <array>

namespace
{
// Which text a rule searches: the whole path, directories included, or only what follows the last
// slash.
enum class Tested
{
    path,
    name
};

// One row of the table; the text may stand anywhere in the tested string, not just at its start.
struct HostRule
{
    Tested tested;
    const char* text;
    int code;
    bool caseSensitive = false;
    // A second text the tested text must also contain.
    const char* alsoText = nullptr;
};

// First match wins; the path rows before the name rows they overlap.
constexpr std::array<HostRule, 21> hostRules{{
    {Tested::path, "Live 6.", 1},
    {Tested::path, "Live 7.", 2},
    {Tested::path, "Live 8.", 3},
    {Tested::name, "Live", 4},
    {Tested::name, "Adobe Premiere", 5},
    {Tested::name, "Logic", 6, true},
    {Tested::name, "Pro Tools", 9},
    {Tested::name, "Cubase 4", 14},
    {Tested::name, "Cubase 5", 15},
    {Tested::name, "Cubase 6", 18},
    {Tested::name, "Cubase 7", 19},
    {Tested::name, "Cubase", 20, false, " 8"},
    {Tested::name, "Cubase", 17},
    {Tested::path, "Wavelab 7", 23},
    {Tested::name, "Wavelab", 24},
    {Tested::name, "WaveBurner", 28},
    {Tested::name, "Digital Performer", 29, true},
    {Tested::name, "reaper", 11},
    {Tested::path, "Studio One 3", 31},
    {Tested::path, "Studio One", 30},
    {Tested::path, "Bitwig", 32},
}};

bool contains(const juce::String& tested, const char* text, bool caseSensitive)
{
    return caseSensitive ? tested.contains(text) : tested.containsIgnoreCase(text);
}

// Both texts must occur in the same tested string, in any order. A file named "Cubase 8" fails the
// rows for 4 to 7, then matches "Cubase" with " 8" and gives 20, while "Cubase LE" falls through
// to the next row and gives 17.
bool holds(const HostRule& rule, const juce::String& path, const juce::String& name)
{
    const juce::String& tested = rule.tested == Tested::path ? path : name;
    return contains(tested, rule.text, rule.caseSensitive) &&
           (rule.alsoText == nullptr || contains(tested, rule.alsoText, rule.caseSensitive));
}
} // namespace

std::string PluginHostType::getHostPath()
{
    return juce::File::getSpecialLocation(juce::File::hostApplicationPath).getFullPathName().toStdString();
}

int PluginHostType::getHostType()
{
    return hostTypeOfPath(getHostPath());
}

int PluginHostType::hostTypeOfPath(const std::string& path)
{
    const juce::String fullPath = juce::String::fromUTF8(path.c_str());
    // A path without a slash is kept whole, so a bare file name can be tested too.
    const juce::String name = fullPath.fromLastOccurrenceOf("/", false, false);
    for (const HostRule& rule : hostRules)
        if (holds(rule, fullPath, name))
            return rule.code;
    return 0;
}
