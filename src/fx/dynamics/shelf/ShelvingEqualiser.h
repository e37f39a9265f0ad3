#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/dynamics/eq/BandEqualiser.h"

#include <array>

// The older four-section equalisers with an output level: low shelf, two sweepable peaks (Q
// 0.7), high shelf, each peak keeping its gain and centre so that either can change alone.
// Mono. A layout gives the knob order and the laws of one model.
class ShelvingEqualiser : public BandEqualiser<7>
{
public:
    enum Role
    {
        LowGain,
        Peak1Gain,
        Peak1Hz,
        Peak2Gain,
        Peak2Hz,
        HighGain,
        Level
    };
    struct Layout
    {
        std::array<Role, 7> roles;      // role of each knob index
        double gainSpan;                // band gain = span * x - span / 2 dB
        float lowHz, highHz;            // shelf corners
        float peakSpan[2], peakBase[2]; // f = span * x + base
    };

    explicit ShelvingEqualiser(const Layout& layout);

protected:
    void applyParameter(int index, float value) noexcept override;
    std::wstring knobText(int index) override;
    void filterBlock(const IFxCommon::ProcessParam& p) noexcept override;
    void clearState() noexcept override;

    float bandDb(float x) const noexcept;
    float peakHz(int peak, float x) const noexcept;

private:
    void designPeak(int peak) noexcept;

    const Layout& m_layout;
    float m_level = 1.0f;
    float m_peakDb[2] = {0.0f, 0.0f};
    float m_peakHz[2];
    FiltBiQuad m_band[4]; // low shelf, peak 1, peak 2, high shelf
};
