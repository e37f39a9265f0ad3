#pragma once

#include "dsp/FiltOnePole.h"
#include "dsp/FxCommon.h"
#include "fx/dynamics/BlockGuard.h"

// What the hiss filters share: one knob turning a one-pole low-pass down from 5 kHz
// (cutoff = (1 - x) span + lowest). Mono.
class NoiseFilterCommon : public FxCommon
{
public:
    void setParameter(int index, float value) final;
    // 0 for any index but 0.
    float getParameter(int index) final;
    int getNumParameters() final { return 1; }
    void onSampleRateChanged() final;
    // Keeps the filter state, unless a non-finite input has poisoned it.
    void reset() final;

protected:
    // Hz.
    NoiseFilterCommon(float lowestHz, float spanHz);
    void processBlock(const IFxCommon::ProcessParam& p) noexcept final;

private:
    const float m_fLowestHz;
    const float m_fSpanHz;
    float m_fParam = 0.0f;
    float m_fCutoff = 0.0f; // Hz
    FiltOnePole m_filter;
    BlockGuard m_guard;
};
