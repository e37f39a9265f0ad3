/*
 * Equalises channel 0 with a low shelf, a peak and a high shelf in series. Four knobs drive three
 * sections: each shelf is redesigned straight from its gain knob, while the peak's two knobs
 * update stored values that designPeak combines.
 */
#include "fx/dynamics/shelf/FxPostEQ.h"

#include "dsp/FxFormat.h"

namespace
{
constexpr FxParameterSpec kGain = FxPostEQ::knobSpec(0.5f);
// The sweep stays positive down to 0.
constexpr FxParameterSpec kHz{0.5f, 0.0f, 2.0f};
// The order is low gain, peak gain, peak frequency, high gain, so knob 3 drives section 2.
constexpr FxParameterSpec kKnobs[4] = {kGain, kGain, kHz, kGain};
constexpr float kShelfSlope = 4.0f;

// Knob 0.5 gives 7500 * 0.5 + 500 = 4250 Hz, the same centre the peak holds before its frequency
// knob is first applied.
float peakHzOf(float x) noexcept
{
    return 7500.0f * x + 500.0f;
}
} // namespace

FxPostEQ::FxPostEQ() : BandEqualiser<4>(kKnobs)
{
    reapplyParameters();
}

void FxPostEQ::designPeak() noexcept
{
    design(m_band[1], Shape::Peak, m_peakDb, m_peakHz, 1.0f);
}

void FxPostEQ::applyParameter(int index, float value) noexcept
{
    if (index == 0)
        design(m_band[0], Shape::LowShelf, bandGainDb(value), 100.0f, kShelfSlope);
    else if (index == 3)
        design(m_band[2], Shape::HighShelf, bandGainDb(value), 4000.0f, kShelfSlope);
    else
    {
        if (index == 1)
            m_peakDb = bandGainDb(value);
        else
            m_peakHz = peakHzOf(value);
        // Either knob needs a full redesign, using the stored value of the other.
        designPeak();
    }
}

std::wstring FxPostEQ::knobText(int index)
{
    if (index == 2)
        return wstringWithFormat(L"%1.1fHz", static_cast<double>(peakHzOf(param(index))));
    return wstringWithFormat(L"%1.1fdB", static_cast<double>(bandGainDb(param(index))));
}

// Channel 0; the input buffer is left holding the signal after the peak.
void FxPostEQ::filterBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const auto n = static_cast<unsigned>(p.iFrames);
    float* x = p.in[0];
    m_band[0].vDSP_process(x, x, n);
    m_band[1].vDSP_process(x, x, n);
    m_band[2].vDSP_process(x, p.out[0], n);
}

void FxPostEQ::clearState() noexcept
{
    for (FiltBiQuad& band : m_band)
        band.clearBuffer();
}
