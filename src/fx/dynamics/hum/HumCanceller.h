#pragma once

#include "dsp/AutoBuffer.h"
#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"

#include <span>

// What the hum reducers share: y[n] = x[n] - g x[n - D], D = one period of the mains
// frequency in samples, over a half-second line; nulls at DC, the mains frequency and its
// harmonics, +20 log10(1 + g) dB halfway between. Two parameters. Mono.
class HumCanceller : public FxCommon
{
public:
    // Keeps the line, unless a non-finite input has poisoned it.
    void reset() final;

    // D from the mains frequency at the current rate; the write index D ahead of the read
    // index, the line contents kept.
    void resetHumFreq() noexcept;

protected:
    // Two knobs (0..1), applied on every call, also to the value they hold.
    explicit HumCanceller(std::span<const FxParameterSpec, 2> knobs) { defineParameters(knobs); }

    void applyParameter(int index, float value) noexcept override = 0;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
    // A new zeroed line of half a second at the current rate (message thread).
    void buildLine();

    float m_fHumFreq = 60.0f; // Hz
    float m_fDepth = 0.0f;    // g
    int m_iDelay = 0;         // D, samples
    AutoBuffer m_line;
    int m_iLineLength = 0; // L, samples
    int m_iReadIndex = 0;
    int m_iWriteIndex = 0;

private:
    OutputGuard m_guard;
};
