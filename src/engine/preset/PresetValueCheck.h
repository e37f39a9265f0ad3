#pragma once

#include <string>

class TiXmlElement;

// What a preset file says, checked against the block it is for before anything is set. A value
// that fails is logged ("[ERROR] preset ...": what, for which block, the element's line) and the
// caller skips it; the rest of the preset loads. Values that are not finite are refused by
// ParameterRefusal, as everywhere values enter the engine.
class PresetValueCheck
{
public:
    static constexpr int kLastController = 127;

    // index within the block's `count` parameters.
    static bool parameterIndex(const TiXmlElement& at, const std::string& block, int index, int count);
    // A MIDI controller number, 0 to 127, for parameter `param`.
    static bool controller(const TiXmlElement& at, const std::string& block, int param, int cc);
    // A host-automation slot, 0 to slots - 1, for parameter `param`.
    static bool automationSlot(const TiXmlElement& at, const std::string& block, int param, int slot,
                               int slots);
};
