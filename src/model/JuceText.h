#pragma once

#include <juce_core/juce_core.h>

#include <string>

// The one way bytes become a JUCE string: JUCE reads past the end of invalid UTF-8, so the
// bytes are made valid first (invalid sequences become U+FFFD).
juce::String toJuceString(const std::string& bytes);
juce::String toJuceString(const char* bytes);
