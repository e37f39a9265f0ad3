#pragma once

#include "dsp/FiltBiQuad.h"
#include "fx/dynamics/eq/BandEqualiser.h"

// "PostEQ": low shelf 100 Hz, one peak 500..8000 Hz (Q 1), high shelf 4 kHz, each -15..+15 dB
// with 0.5 flat. The peak keeps its gain and centre, so either can change alone. Mono.
class FxPostEQ : public BandEqualiser<4>
{
public:
    FxPostEQ();

protected:
    void applyParameter(int index, float value) noexcept override;
    std::wstring knobText(int index) override;
    void filterBlock(const IFxCommon::ProcessParam& p) noexcept override;
    void clearState() noexcept override;

private:
    void designPeak() noexcept;

    float m_peakDb = 0.0f;
    float m_peakHz = 4250.0f;
    FiltBiQuad m_band[3]; // low shelf, peak, high shelf
};
