/*
 * Drives each channel through a high-pass and a shaping curve into its own chorus section and adds
 * the result to the untouched input. Rate and depth are set on section 0 alone; the right section
 * copies them within each piece, so the left channel has to run first. While sync is on, a tempo
 * change sets the rate again. The two scratch buffers serve both channels in turn.
 */
#include "fx/modulation/FxChorusPro.h"

#include "fx/modulation/ChorusLine.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.0f}, {0.0f}, {0.0f}, {0.0f}, {0.2f}, {0.7f}, {0.5f}, {0.0f}};
constexpr std::array<double, 4> kTapsMs = {2.1, 5.0, 10.0, 30.0};
constexpr float kHighPassHz = 20.0f;
} // namespace

FxChorusPro::FxChorusPro()
{
    defineParameters(kParameters);
    onSampleRateChanged();
    // The rate, index 4, may come before the sync flag, index 7, because setting the flag applies
    // the rate again.
    reapplyParameters({0, 1, 2, 4, 6, 5, 7, 3});
    curve.setPoly4Bias(1.0f, 1.0f, 0.0f, -0.61768f, 0.83328f, 0.47988397f, -1.7458496f, -1.4632617f,
                       0.82414556f, 1.0662631f);
    curve.poly4SetCurve(0);
}

// The depth in samples and the high-pass follow the new rate.
void FxChorusPro::onSampleRateChanged()
{
    for (ChorusSection& s : sections)
    {
        s.side.line.clear();
        s.side.setTapsMs(kTapsMs, LibCommon::sampleRate);
    }
    for (FiltOnePole& f : highPass)
        f.setHPF(kHighPassHz);
    reapplyParameters({4, 5});
}

void FxChorusPro::onBpmChanged()
{
    // A free-running rate does not depend on the tempo.
    if (synced)
        reapplyParameters({4});
}

void FxChorusPro::reset()
{
    for (ChorusSection& s : sections)
        s.side.line.clear();
}

void FxChorusPro::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        for (ChorusSection& s : sections)
            s.side.voices = ChorusSection::voicesOf(value);
        break;
    case 1:
        sections[1].polarity = value < 0.5f ? 1.0f : -1.0f;
        break;
    case 2:
        for (ChorusSection& s : sections)
            s.shape = ChorusSection::fiveShapes(value);
        break;
    case 3:
        // Linear in decibels: 0 gives -6 dB, a gain of about 0.5, and 1 gives +12 dB, about 4.
        drive = static_cast<float>(std::pow(10.0, (18.0 * static_cast<double>(value) - 6.0) / 20.0));
        break;
    case 4:
        sections[0].setRate(value, synced, bpm());
        break;
    case 5:
        sections[0].setDepth(value);
        break;
    case 6:
        level = value;
        break;
    case 7:
        // Stored first, because the rate reapplied next is worked out with this flag.
        synced = value >= 0.5f;
        reapplyParameters({4});
        break;
    default:
        break;
    }
}

void FxChorusPro::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    ModulationBlock::runStereo(p, [&](int from, int n, int channels) { piece(p, from, n, channels); });
}

void FxChorusPro::piece(const IFxCommon::ProcessParam& p, int from, int n, int channels) noexcept
{
    const float fs = LibCommon::sampleRate;
    const auto count = static_cast<unsigned>(n);
    for (int c = 0; c < channels; ++c)
    {
        const float* in = p.in[c] + from;
        float* out = p.out[c] + from;
        // Limits the input and turns NaN into 0 before it reaches the filter, whose recursion
        // would otherwise keep a NaN; the dry added below stays as it came.
        for (int i = 0; i < n; ++i)
            driven[static_cast<size_t>(i)] = ChorusLine::admit(in[i]) * drive;
        // One filter per channel, as its state carries over from piece to piece.
        highPass[static_cast<size_t>(c)].HPF_Process(driven.data(), driven.data(), count);
        curve.poly4BiasProcess(driven.data(), driven.data(), count);
        if (c == 0)
            sections[0].run(driven.data(), wet.data(), n, fs);
        else
        {
            // The right pass sweeps with the left pass's rate and depth as they stand.
            sections[1].side.lfo.rate = sections[0].side.lfo.rate;
            sections[1].side.lfo.depth = sections[0].side.lfo.depth;
            sections[1].run(driven.data(), wet.data(), n, fs, false);
        }
        for (int i = 0; i < n; ++i)
            out[i] = in[i] + level * wet[static_cast<size_t>(i)];
    }
}
