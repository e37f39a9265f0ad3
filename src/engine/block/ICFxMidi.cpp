/*
 * Stores two mappings that run in opposite directions. Controllers are kept by parameter, so a
 * parameter has at most one controller while a controller may drive several parameters. Automation
 * is kept by slot, so a slot drives one parameter while a parameter may sit in several slots. In
 * lookups, -1 means unbound.
 */
#include "engine/block/ICFxMidi.h"

#include <cstddef>

void ICFxMidi::setMidiForParam(int cc, int param)
{
    midiMap[param] = cc;
}

void ICFxMidi::clearMidiForParam(int param)
{
    midiMap.erase(param);
}

void ICFxMidi::clearMidi(int cc)
{
    const int param = parameterIndexByMidi(cc);
    if (param != -1)
        clearMidiForParam(param);
}

int ICFxMidi::midiForParamter(int param)
{
    auto found = midiMap.find(param);
    return found != midiMap.end() ? found->second : -1;
}

int ICFxMidi::parameterIndexByMidi(int cc)
{
    // The map is ordered by parameter, so the lowest one wins: with parameters 2 and 5 on
    // controller 7 this gives 2, while parameterIndexesOfMidi gives both.
    for (const auto& [param, bound] : midiMap)
        if (bound == cc)
            return param;
    return -1;
}

std::vector<int> ICFxMidi::parameterIndexesOfMidi(int cc)
{
    std::vector<int> params;
    for (const auto& [param, bound] : midiMap)
        if (bound == cc)
            params.push_back(param);
    return params;
}

void ICFxMidi::setAutomationForParam(int slot, int param)
{
    if (validSlot(slot))
        automation[static_cast<size_t>(slot)] = param;
}

void ICFxMidi::clearAutomationForParam(int param)
{
    // Runs through all slots, as more than one may hold the parameter.
    for (int& bound : automation)
        if (bound == param)
            bound = -1;
}

void ICFxMidi::clearAutomation(int slot)
{
    if (validSlot(slot))
        automation[static_cast<size_t>(slot)] = -1;
}

int ICFxMidi::getParamIndexByAutomation(int slot)
{
    return validSlot(slot) ? automation[static_cast<size_t>(slot)] : -1;
}

int ICFxMidi::getFirstAutomationByIndex(int param)
{
    for (int slot = 0; slot < kAutomationSlots; ++slot)
        if (automation[static_cast<size_t>(slot)] == param)
            return slot;
    return -1;
}
