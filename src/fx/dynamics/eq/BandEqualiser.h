#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "fx/dynamics/eq/BandDesign.h"

#include <span>
#include <string>

// What the fixed-band equalisers share: N knobs in the parameter store, each applied to its
// section when set (also to the value it holds) and again after a rate change, and the signed
// decibel text of a band.
template <int N> class BandEqualiser : public FxCommon
{
public:
    std::wstring getParameterText(int index) override;
    void onSampleRateChanged() override;
    // Keeps the filter states, unless non-finite input has poisoned them.
    void reset() final;

    // Knob law of every gain band: -15 dB at 0, 0 dB at 0.5, +15 dB at 1 (single precision).
    static float bandGainDb(float knob) noexcept { return 30.0f * knob - 15.0f; }
    // "+15.0dB", "+0.00dB", "-4.50dB", "-15.0dB": two decimals inside +-10 dB.
    static std::wstring signedDbText(float db);
    // The range of a knob: the laws hold beyond 0..1 as well (1.2 gives +21 dB) up to where
    // the designs would stop being finite, stable filters.
    static constexpr FxParameterSpec knobSpec(float defaultValue, float minimum = -1.0f) noexcept
    {
        return {defaultValue, minimum, 2.0f};
    }

protected:
    using Shape = BandShape;
    // The constructor then applies the defaults.
    explicit BandEqualiser(std::span<const FxParameterSpec, static_cast<size_t>(N)> knobs)
    {
        defineParameters(knobs);
    }

    // Recomputes what knob `index` (0..N-1) drives.
    void applyParameter(int index, float value) noexcept override = 0;
    // Text of knob `index` (0..N-1); default the signed decibel text of the band gain.
    virtual std::wstring knobText(int index);
    // Filters channel 0 of one block.
    virtual void filterBlock(const IFxCommon::ProcessParam& p) noexcept = 0;
    // Silences every filter state.
    virtual void clearState() noexcept = 0;

    void processBlock(const IFxCommon::ProcessParam& p) noexcept final;

    // See designBand().
    static void design(FiltBiQuad& band, Shape shape, float db, float hz, float q) noexcept
    {
        designBand(band, shape, db, hz, q);
    }

private:
    OutputGuard m_guard;
};
