#pragma once

#include <functional>
#include <string>

namespace juce
{
class Component;
}

// The editor's information box with one button (JUCE's alert window over the editor); tests put
// their own in its place. Message thread.
class InfoBox
{
public:
    using Show = std::function<void(juce::Component* parent, const std::string& title,
                                    const std::string& text, const std::string& button)>;

    static void show(juce::Component* parent, const std::string& title, const std::string& text,
                     const std::string& button);
    // An empty function brings the alert window back; answers the one it replaced.
    static Show replace(Show box);
};
