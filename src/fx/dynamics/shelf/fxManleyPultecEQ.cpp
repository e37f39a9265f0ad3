/*
 * Runs each channel through four sections in series: low boost, low cut, high boost and high cut.
 * Both sides have the same eight controls, the left at indices 0 to 7 and the right at 9 to 16,
 * with the link switch at 8 between them. Changes arrive in setParameter, which repeats them on
 * the other side while the link is on, and applyControl redesigns the sections affected. Gain and
 * frequency sit on separate knobs, so the chosen frequencies are stored per side and the partner
 * gain is read back from its knob.
 */
#include "fx/dynamics/shelf/fxManleyPultecEQ.h"

#include "dsp/FxFormat.h"
#include "dsp/Selector.h"
#include "fx/dynamics/eq/BandDesign.h"

#include <array>

namespace
{
constexpr float kLowHz[5] = {20.0f, 30.0f, 60.0f, 90.0f, 120.0f};
constexpr float kHighBoostHz[11] = {1000.0f, 1500.0f,  2000.0f,  3000.0f,  4000.0f, 5000.0f,
                                    8000.0f, 10000.0f, 12000.0f, 14000.0f, 16000.0f};
constexpr float kHighCutHz[5] = {4000.0f, 8000.0f, 12000.0f, 16000.0f, 20000.0f};
constexpr float kShelfSlope = 0.7f;

// The values are knob offsets within a side, so their order is part of the parameter numbering.
enum Control
{
    LowBoostGain,
    LowHz,
    LowCutGain,
    HighWidth,
    HighBoostGain,
    HighBoostHz,
    HighCutGain,
    HighCutHz
};

constexpr std::array<FxParameterSpec, 17> makeSpecs()
{
    std::array<FxParameterSpec, 17> specs{};
    specs.fill({0.5f, 0.0f, 2.0f}); // gains and bandwidths extrapolate past 1
    // Selector knobs stop at 1 because they pick a table entry and cannot extrapolate.
    for (int side = 0; side < 2; ++side)
        for (int selector : {LowHz, HighBoostHz, HighCutHz})
            specs[static_cast<size_t>(selector + 9 * side)] = {0.5f, 0.0f, 1.0f};
    specs[8] = {0.0f, 0.0f, 1.0f};
    // The right width starts at 0.01 against 0.5 on the left, a Q of about 0.71 against 1.35, so
    // the unlinked sides differ by default.
    specs[HighWidth + 9] = {0.01f, 0.0f, 2.0f};
    return specs;
}
constexpr std::array<FxParameterSpec, 17> kSpecs = makeSpecs();

// The count must equal the length of the table passed in.
float select(const float* entries, int count, float knob) noexcept
{
    return entries[decodeSelector(static_cast<double>(knob), count)];
}
} // namespace

// The left side and the link first; mirroring is armed before the right side takes its
// defaults.
fxManleyPultecEQ::fxManleyPultecEQ()
{
    defineParameters(kSpecs);
    reapplyParameters({0, 1, 2, 3, 4, 5, 6, 7, 8});
    m_mirror = true;
    reapplyParameters({9, 10, 11, 12, 13, 14, 15, 16});
}

void fxManleyPultecEQ::setParameter(int index, float value)
{
    FxCommon::setParameter(index, value);
    // The link has no counterpart to copy to, and an unknown index stops here as well.
    if (!(m_link > 0.5f) || !m_mirror || index == 8 || !parameters().contains(index))
        return;
    // Disarmed during the nested call, which would otherwise send the value back without end. With
    // the link on, setting 2 also sets 11, and that call returns at the check above.
    m_mirror = false;
    setParameter(index < kSide ? index + kSide : index - kSide, value);
    m_mirror = true;
}

std::wstring fxManleyPultecEQ::getParameterText(int index)
{
    if (!parameters().contains(index))
        return FxCommon::getParameterText(index);
    if (index == 8)
        return m_link > 0.5f ? L"ON" : L"OFF"; // 0.5 itself links nothing
    const int side = index < kSide ? 0 : 1;
    const int control = index - kSide * side;
    // Selector texts show the table entry in use, so a high boost of 1500 Hz reads 1.5kHz.
    if (control == LowHz)
        return wstringWithFormat(L"%1.0fHz", static_cast<double>(m_lowHz[side]));
    if (control == HighBoostHz)
        return wstringWithFormat(L"%1.1fkHz", static_cast<double>(m_highBoostHz[side]) / 1000.0);
    if (control == HighCutHz)
        return wstringWithFormat(L"%1.0fkHz", static_cast<double>(m_highCutHz[side]) / 1000.0);
    return FxCommon::getParameterText(index);
}

void fxManleyPultecEQ::onSampleRateChanged()
{
    reapplyParameters();
}

void fxManleyPultecEQ::reset()
{
    if (!m_guard.takePoisoned())
        return;
    // Both sides are cleared, since one guard watches them together.
    for (auto& side : m_section)
        for (FiltBiQuad& section : side)
            section.clearBuffer();
}

void fxManleyPultecEQ::applyParameter(int index, float value) noexcept
{
    if (index == 8)
        return linkSides(value);
    const int side = index < kSide ? 0 : 1;
    applyControl(side, index - kSide * side, value);
}

void fxManleyPultecEQ::applyControl(int side, int control, float value) noexcept
{
    const int base = kSide * side;
    FiltBiQuad* s = m_section[side];
    switch (control)
    {
    case LowBoostGain:
        // Knob 0.5 gives 8 dB of boost here and 10 dB of cut in the next case. Both shelves share
        // one corner, so they can act together.
        return designBand(s[LowBoost], BandShape::LowShelf, 16.0f * value, m_lowHz[side], kShelfSlope);
    case LowCutGain:
        return designBand(s[LowCut], BandShape::LowShelf, -20.0f * value, m_lowHz[side], kShelfSlope);
    case LowHz:
        // The new corner must be stored first, because the two redesigns below read it.
        m_lowHz[side] = select(kLowHz, 5, value);
        applyControl(side, LowBoostGain, param(base + LowBoostGain));
        return applyControl(side, LowCutGain, param(base + LowCutGain));
    case HighWidth:
        // The knob being changed is passed as the argument, and its partner comes from the stored
        // parameters.
        return designHighBoost(side, param(base + HighBoostGain), value);
    case HighBoostGain:
        return designHighBoost(side, value, param(base + HighWidth));
    case HighBoostHz:
        m_highBoostHz[side] = select(kHighBoostHz, 11, value);
        return designHighBoost(side, param(base + HighBoostGain), param(base + HighWidth));
    case HighCutGain:
        return designBand(s[HighCut], BandShape::HighShelf, -21.0f * value, m_highCutHz[side], kShelfSlope);
    default:
        m_highCutHz[side] = select(kHighCutHz, 5, value);
        return applyControl(side, HighCutGain, param(base + HighCutGain));
    }
}

void fxManleyPultecEQ::designHighBoost(int side, float boostKnob, float widthKnob) noexcept
{
    // Q runs from 0.7 at knob 0 to 2.0 at knob 1, so raising the knob narrows the peak.
    const auto q = static_cast<float>(1.3 * static_cast<double>(widthKnob) + 0.7);
    designBand(m_section[side][HighBoost], BandShape::Peak, 20.0f * boostKnob, m_highBoostHz[side], q);
}

// Switching the link on copies the left side to the right.
void fxManleyPultecEQ::linkSides(float value) noexcept
{
    // Stored before the copy, so setParameter already sees the link on; while mirroring is armed,
    // each copy also writes the same value back to the left.
    m_link = value;
    if (!(value > 0.5f))
        return;
    for (int i = 0; i < 8; ++i)
        setParameter(kSide + i, param(i));
}

void fxManleyPultecEQ::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    // With one channel only the left sections run, and the right ones keep their state.
    const int sides = p.iChannels >= 2 ? 2 : 1;
    const auto n = static_cast<unsigned>(p.iFrames);
    for (int side = 0; side < sides; ++side)
    {
        filterSide(side, p.in[side], p.out[side], n);
        m_guard.finish(p.out[side], p.iFrames);
    }
}

// The input is left holding the signal before the high attenuation.
void fxManleyPultecEQ::filterSide(int side, float* in, float* out, unsigned n) noexcept
{
    FiltBiQuad* s = m_section[side];
    s[LowBoost].vDSP_process(in, in, n);
    s[LowCut].vDSP_process(in, in, n);
    s[HighBoost].vDSP_process(in, in, n);
    // Only the last section writes to the output; the earlier three work in place on the input.
    s[HighCut].vDSP_process(in, out, n);
}
