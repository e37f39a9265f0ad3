#pragma once

#include "dsp/FxCommon.h"

#include <string>

// What the fixed-band equalisers share: N knobs (0..1) stored by index, each applied to its
// section when set and again after a rate change, and the signed decibel text of a band.
template <int N> class BandEqualiser : public FxCommon
{
public:
    void setParameter(int index, float value) override;
    // 0 outside 0..N-1.
    float getParameter(int index) override;
    std::wstring getParameterText(int index) override;
    int getNumParameters() override { return N; }
    void onSampleRateChanged() override;

    // Knob law of every gain band: -15 dB at 0, 0 dB at 0.5, +15 dB at 1 (single precision).
    static float bandGainDb(float knob) noexcept { return 30.0f * knob - 15.0f; }
    // "+15.0dB", "+0.00dB", "-4.50dB", "-15.0dB": two decimals inside +-10 dB.
    static std::wstring signedDbText(float db);
    // A band frequency limited to below the Nyquist frequency, so that a design at a low rate
    // stays a stable filter (Hz).
    static float belowNyquist(float hz) noexcept;

protected:
    BandEqualiser() = default;

    // Recomputes what knob `index` (0..N-1) drives; the value is already stored.
    virtual void applyKnob(int index, float value) noexcept = 0;
    // Text of knob `index` (0..N-1); default the signed decibel text of the band gain.
    virtual std::wstring knobText(int index);

    float m_fKnob[N] = {};
};
