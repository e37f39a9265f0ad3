/*
 * Repairs bytes before JUCE decodes them; a null pointer gives an empty string.
 */
#include "model/JuceText.h"

#include "model/Utf8Conversion.h"

juce::String toJuceString(const std::string& bytes)
{
    return juce::String::fromUTF8(validUtf8(bytes).c_str());
}

juce::String toJuceString(const char* bytes)
{
    return bytes != nullptr ? toJuceString(std::string(bytes)) : juce::String();
}
