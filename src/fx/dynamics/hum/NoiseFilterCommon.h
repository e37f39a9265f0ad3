#pragma once

#include "dsp/FiltOnePole.h"
#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"

// What the hiss filters share: one knob turning a one-pole low-pass down from 5 kHz
// (cutoff = (1 - x) span + lowest). Mono.
class NoiseFilterCommon : public FxCommon
{
public:
    void onSampleRateChanged() final;
    // Keeps the filter state, unless a non-finite input has poisoned it.
    void reset() final;

protected:
    // Hz.
    NoiseFilterCommon(float lowestHz, float spanHz);
    // Applied on every call, also to the value it holds.
    void applyParameter(int index, float value) final;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept final;

private:
    const float m_fLowestHz;
    const float m_fSpanHz;
    float m_fCutoff = 0.0f; // Hz
    FiltOnePole m_filter;
    OutputGuard m_guard;
};
