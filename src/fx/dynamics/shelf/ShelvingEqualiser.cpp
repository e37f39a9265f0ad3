/*
 * Implements a four-section equaliser whose knob order, gain range and frequencies come from a
 * layout supplied by the derived class. Each knob index is looked up as a role, which selects the
 * section to redesign or the output level to change. Audio passes through the sections in series,
 * in place in the input buffer, and is scaled on its way to the output.
 */
#include "fx/dynamics/shelf/ShelvingEqualiser.h"

#include "dsp/FxFormat.h"

#include <cmath>

namespace
{
constexpr float kShelfSlope = 4.0f;
constexpr float kPeakQ = 0.7f;

// Level law of both models: -18..+18 dB.
double levelDb(float x) noexcept
{
    return 36.0 * x - 18.0;
}

// Frequency knobs stop at 0, where the sweep laws still give a positive centre.
constexpr FxParameterSpec kHzKnob{0.5f, 0.0f, 2.0f};

// Limits follow the role and not the index, so a layout may put its frequency knobs anywhere.
std::array<FxParameterSpec, 7> specsFor(const ShelvingEqualiser::Layout& layout)
{
    std::array<FxParameterSpec, 7> specs{};
    for (size_t i = 0; i < specs.size(); ++i)
    {
        const bool hz =
            layout.roles[i] == ShelvingEqualiser::Peak1Hz || layout.roles[i] == ShelvingEqualiser::Peak2Hz;
        specs[i] = hz ? kHzKnob : ShelvingEqualiser::knobSpec(0.5f);
    }
    return specs;
}
} // namespace

// The layout is held by reference and must outlive the object. The peak centres are computed
// through it, so m_layout has to stay declared before m_peakHz. No section is designed in this
// body; the derived constructor does that by sending its knobs.
ShelvingEqualiser::ShelvingEqualiser(const Layout& layout)
    : BandEqualiser<7>(specsFor(layout)), m_layout(layout), m_peakHz{peakHz(0, 0.5f), peakHz(1, 0.5f)}
{
}

// With a span of 24, knob 0.75 gives 18 - 12 = 6 dB, and 0.5 is flat for every span.
float ShelvingEqualiser::bandDb(float x) const noexcept
{
    return static_cast<float>(m_layout.gainSpan * x - 0.5 * m_layout.gainSpan);
}

float ShelvingEqualiser::peakHz(int peak, float x) const noexcept
{
    return m_layout.peakSpan[peak] * x + m_layout.peakBase[peak];
}

void ShelvingEqualiser::designPeak(int peak) noexcept
{
    // Sections 1 and 2 are the peaks, between the two shelves.
    design(m_band[1 + peak], Shape::Peak, m_peakDb[peak], m_peakHz[peak], kPeakQ);
}

void ShelvingEqualiser::applyParameter(int index, float value) noexcept
{
    switch (m_layout.roles[static_cast<size_t>(index)])
    {
    case LowGain:
        return design(m_band[0], Shape::LowShelf, bandDb(value), m_layout.lowHz, kShelfSlope);
    case HighGain:
        return design(m_band[3], Shape::HighShelf, bandDb(value), m_layout.highHz, kShelfSlope);
    case Peak1Gain:
    case Peak2Gain:
    {
        const int peak = m_layout.roles[static_cast<size_t>(index)] == Peak1Gain ? 0 : 1;
        m_peakDb[peak] = bandDb(value);
        return designPeak(peak);
    }
    case Peak1Hz:
    case Peak2Hz:
    {
        const int peak = m_layout.roles[static_cast<size_t>(index)] == Peak1Hz ? 0 : 1;
        m_peakHz[peak] = peakHz(peak, value);
        return designPeak(peak);
    }
    case Level:
        // Knob 0.5 gives 0 dB and a factor of 1; knob 1 gives 18 dB, a factor of about 7.94. No
        // filter is touched.
        m_level = static_cast<float>(std::pow(10.0, levelDb(value) / 20.0));
        return;
    }
}

std::wstring ShelvingEqualiser::knobText(int index)
{
    const double x = param(index);
    const Role role = m_layout.roles[static_cast<size_t>(index)];
    if (role == Peak1Hz || role == Peak2Hz)
    {
        const int peak = role == Peak1Hz ? 0 : 1;
        // Repeats the law of peakHz in double precision, so the two must change together.
        return wstringWithFormat(L"%1.0fHz", m_layout.peakSpan[peak] * x + m_layout.peakBase[peak]);
    }
    if (role == Level)
        return wstringWithFormat(L"%1.1fdB", levelDb(static_cast<float>(x)));
    return wstringWithFormat(L"%1.1fdB", m_layout.gainSpan * x - 0.5 * m_layout.gainSpan);
}

// Channel 0; the input buffer is left holding the equalised, unscaled signal.
void ShelvingEqualiser::filterBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const auto n = static_cast<unsigned>(p.iFrames);
    float* x = p.in[0];
    for (FiltBiQuad& band : m_band)
        band.vDSP_process(x, x, n);
    float* y = p.out[0];
    for (unsigned i = 0; i < n; ++i)
        y[i] = m_level * x[i];
}

void ShelvingEqualiser::clearState() noexcept
{
    for (FiltBiQuad& band : m_band)
        band.clearBuffer();
}
