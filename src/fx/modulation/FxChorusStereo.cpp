/*
 * Maps five knobs onto two chorus sections and their output stage, then lets the pair process the
 * blocks. The channels differ in delay times and speed, the right sweep aiming at a tenth of the
 * left one's rate. Voices, width and mix are fixed in the constructor.
 */
#include "fx/modulation/FxChorusStereo.h"

#include "fx/modulation/ChorusRates.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.5f}, {0.5f}, {0.7f}, {0.2f}};
constexpr std::array<double, 4> kLeftTapsMs = {22.0, 24.0, 0.0, 0.0};
constexpr std::array<double, 4> kRightTapsMs = {12.0, 14.0, 0.0, 0.0};
} // namespace

FxChorusStereo::FxChorusStereo()
{
    defineParameters(kParameters);
    for (ChorusSection& s : sections)
    {
        s.side.voices = 2;
    }
    output.setWidth(0.4f);
    output.mix = 0.5f;
    onSampleRateChanged();
    reapplyParameters({0, 1, 4, 2, 3});
}

void FxChorusStereo::onSampleRateChanged()
{
    const float fs = LibCommon::sampleRate;
    // What the lines hold was recorded at the old rate, and the taps need new lengths: 22 ms is
    // 1056 samples at 48000.
    sections[0].side.line.clear();
    sections[1].side.line.clear();
    sections[0].side.setTapsMs(kLeftTapsMs, fs);
    sections[1].side.setTapsMs(kRightTapsMs, fs);
    reapplyParameters({4, 2, 0, 1, 3});
}

void FxChorusStereo::reset()
{
    for (ChorusSection& s : sections)
        s.side.line.clear();
}

void FxChorusStereo::applyParameter(int index, float value)
{
    // For the two filter gains: 0 gives -12 dB, 0.5 gives 0 dB and 1 gives +12 dB.
    const float db = 24.0f * value - 12.0f;
    switch (index)
    {
    case 0:
        for (ChorusSection& s : sections)
            s.firstFilter.setHS(db, 3000.0f, 4.0f);
        break;
    case 1:
        for (ChorusSection& s : sections)
            s.secondFilter.setPK(db, 100.0f, 1.0f);
        break;
    case 2:
        for (ChorusSection& s : sections)
            s.setDepth(value);
        break;
    case 3:
        // 0 puts both pans at 0.5, the default 0.7 gives 0.85 and 0.15, and 1 gives 1 and 0.
        output.panA = static_cast<float>(0.5 + 0.5 * static_cast<double>(value));
        output.panB = static_cast<float>(0.5 - 0.5 * static_cast<double>(value));
        break;
    case 4:
    {
        // A slowStart output of 0.5 gives 5 on the left and 0.5 on the right.
        const auto left = static_cast<float>(9.0 * ChorusRates::slowStart(value) + 0.5);
        sections[0].side.lfo.targetRate = left;
        sections[1].side.lfo.targetRate = left / 10.0f;
        break;
    }
    default:
        break;
    }
}

void FxChorusStereo::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    pair.process(p);
}
