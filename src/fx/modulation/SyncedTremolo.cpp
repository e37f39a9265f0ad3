/*
 * Maps three parameters to the oscillator's target depth and rate, and gives the note name or
 * switch state as text. Switching sync stores the new state, then sends the stored rate through
 * setParameter again, so that applyParameter picks the free or the synchronised law for it.
 */
#include "fx/modulation/SyncedTremolo.h"

#include <cstdio>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.4f}, {0.0f}};
} // namespace

SyncedTremolo::SyncedTremolo(bool traceRate) : tracesRate(traceRate)
{
    defineParameters(kParameters);
}

void SyncedTremolo::setParameter(int index, float value)
{
    std::printf("FxTremoloTremulator::setParameter, idx:%d, value:%f\n", index, static_cast<double>(value));
    FxCommon::setParameter(index, value);
}

void SyncedTremolo::applyParameter(int index, float value)
{
    if (index == 0)
        lfo.targetDepth = 2.0f * value;
    else if (index == 1 && !synced())
        lfo.targetRate = freeRate(value);
    else if (index == 1)
    {
        lfo.targetRate = 1.0f / notes.getBPMTime(1.0f - value, bpm());
        if (tracesRate)
            std::printf("targetRate BPM:%f\n", static_cast<double>(lfo.targetRate));
    }
    else if (index == 2)
    {
        syncSwitch = value;
        setParameter(1, param(1));
    }
}

// Both texts tell what runs: from 0.5 on the rate is synchronised.
std::wstring SyncedTremolo::getParameterText(int index)
{
    // Takes the same 1 - value as the rate law, so the name matches the note that runs.
    if (index == 1 && synced())
        return notes.getBPMName(1.0f - param(1));
    if (index == 2)
        return param(2) >= 0.5f ? L"ON" : L"OFF";
    return FxCommon::getParameterText(index);
}
