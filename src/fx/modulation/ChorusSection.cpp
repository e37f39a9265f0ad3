#include "fx/modulation/ChorusSection.h"

#include "dsp/DelayBPM.h"
#include "dsp/LibCommon.h"
#include "fx/modulation/ChorusRates.h"

#include <algorithm>

float ChorusSection::rateFor(float value, bool synced, float bpm) noexcept
{
    if (!synced)
        return ChorusRates::freeRate(value);
    const DelayBPM notes;
    return 1.0f / notes.getBPMTime(value, bpm);
}

std::wstring ChorusSection::noteName(float value)
{
    const DelayBPM notes;
    return notes.getBPMName(value);
}

int ChorusSection::step(float value) noexcept
{
    int k = 0;
    for (float threshold : {0.0005f, 0.0015f, 0.0025f, 0.0035f})
        k += value >= threshold ? 1 : 0;
    return k;
}

int ChorusSection::voicesOf(float value) noexcept
{
    return std::min(step(value), 3) + 1;
}

LfoShape ChorusSection::fourShapes(float value) noexcept
{
    return static_cast<LfoShape>(std::min(step(value), 3));
}

LfoShape ChorusSection::fiveShapes(float value) noexcept
{
    constexpr LfoShape kShapes[] = {LfoShape::Cosine, LfoShape::Triangle, LfoShape::Square,
                                    LfoShape::RampUp90, LfoShape::RampUp10};
    return kShapes[step(value)];
}

void ChorusSection::setDepth(float value, float extra) noexcept
{
    side.lfo.targetDepth = LibCommon::sampleRate * static_cast<float>(kMaxDepthSeconds) * value + extra;
}
