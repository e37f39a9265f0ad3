#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "fx/dynamics/BlockGuard.h"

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
    // Keeps the filter states, unless non-finite input has poisoned them.
    void reset() final;

    // Knob law of every gain band: -15 dB at 0, 0 dB at 0.5, +15 dB at 1 (single precision).
    static float bandGainDb(float knob) noexcept { return 30.0f * knob - 15.0f; }
    // "+15.0dB", "+0.00dB", "-4.50dB", "-15.0dB": two decimals inside +-10 dB.
    static std::wstring signedDbText(float db);

protected:
    enum class Shape
    {
        LowShelf,
        Peak,
        HighShelf
    };
    BandEqualiser() = default;

    // Recomputes what knob `index` (0..N-1) drives; the value is already stored.
    virtual void applyKnob(int index, float value) noexcept = 0;
    // Text of knob `index` (0..N-1); default the signed decibel text of the band gain.
    virtual std::wstring knobText(int index);
    // Filters channel 0 of one block.
    virtual void filterBlock(const IFxCommon::ProcessParam& p) noexcept = 0;
    // Silences every filter state.
    virtual void clearState() noexcept = 0;

    void processBlock(const IFxCommon::ProcessParam& p) noexcept final;

    // Designs one band (gain dB, Hz, slope argument or Q) at the current rate. The frequency is
    // kept below the Nyquist frequency, so that the design stays a stable filter at low rates,
    // and 0 dB gives the exact identity, so that a flat band passes the signal bit for bit.
    static void design(FiltBiQuad& band, Shape shape, float db, float hz, float q) noexcept;

    float m_fKnob[N] = {};

private:
    BlockGuard m_guard;
};
