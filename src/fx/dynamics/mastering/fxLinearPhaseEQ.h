#pragma once

#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "fx/dynamics/mastering/LinearPhaseFilterProcess.h"

#include <memory>

// "mastering.linearPhaseEQ": eight bands in series on channel 0, each a 256-tap FIR that
// follows a biquad design delayed by 127 samples. Band b holds indices 5b..5b + 4: on (above
// 0.5), type (codes 0 to 0.004), frequency in Hz, gain in dB, Q, in their own units. Designs
// run in setParameter, never in the block. Every setting traces to standard output.
class fxLinearPhaseEQ : public FxCommon
{
public:
    static constexpr int kBands = 8;
    static constexpr int kTaps = 256;

    fxLinearPhaseEQ();

    void setParameter(int index, float value) override;
    std::wstring getParameterText(int index) override;
    // Each band keeps its frequency in Hz at the new rate.
    void onSampleRateChanged() override;
    void powerOn(bool on) override;
    // Clears the band histories only after non-finite input reached them.
    void reset() override;

    static Mastering::FilterType FloatToFilterType(float value);
    float RealFreqToNormalizedFreq(float hz) const noexcept { return hz / m_fSampleRate; }
    const LinearPhaseFilterProcess& band(int b) const noexcept { return *m_band[b]; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    std::unique_ptr<LinearPhaseFilterProcess> m_band[kBands];
    bool m_bOn[kBands] = {};
    float m_fSampleRate = 44100.0f; // the rate the frequencies in Hz are designed for
    OutputGuard m_guard;
};
