/*
 * Sends one or two channels through swept all-pass stages with feedback, in chorus mode through
 * the chorus engine too, and then through a fixed voicing. For each piece, sweep turns a channel's
 * frame counter into an input scale and a coefficient per frame, and vibe feeds both to
 * Channel::tick. The channels share the knob values but keep their own counter, stages and
 * feedback memory. The sweeps arrays are scratch, refilled for each piece before they are read.
 */
#include "fx/modulation/FxUnivoxUniVibe.h"

#include "fx/modulation/ChorusCosine.h"
#include "fx/modulation/ChorusLfo.h"
#include "fx/modulation/ChorusLine.h"
#include "fx/modulation/EngineVoicing.h"
#include "fx/modulation/ModulationBlock.h"

#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.4f}, {0.0f}, {0.6f}};
constexpr float kVoicedRate = 44100.0f;    // the rate the sweep's coefficients were voiced at
constexpr float kQuarterTurn = 1.5707964f; // sin x = cos(x - pi / 2)
} // namespace

FxUnivoxUniVibe::FxUnivoxUniVibe()
{
    defineParameters(kParameters);
    reapplyParameters({0, 1, 2});
    EngineVoicing::configure(core);
    voicing.design();
    core.setSampleRate(LibCommon::sampleRate);
}

void FxUnivoxUniVibe::onSampleRateChanged()
{
    voicing.design();
    core.setSampleRate(LibCommon::sampleRate);
}

void FxUnivoxUniVibe::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        rate = static_cast<float>(1.0 + 9.0 * static_cast<double>(value));
        break;
    case 1:
        mode = value;
        break;
    case 2:
        intensity = value;
        // Intensity drives the feedback as well as the level modulation: the default 0.6 gives
        // 0.35 x 0.6 + 0.25 = 0.46.
        feedback = static_cast<float>(0.35 * static_cast<double>(value) + 0.25);
        break;
    default:
        break;
    }
}

std::wstring FxUnivoxUniVibe::getParameterText(int index)
{
    // Exactly 0.5 is vibrato, as in chorusMode().
    if (index == 1)
        return param(1) > 0.5f ? L"CHORUS" : L"VIBRATO";
    return FxCommon::getParameterText(index);
}

// The all-pass coefficients from the sweep's sines (in place): -0.4 .. -0.15 at 44.1 kHz; at
// other rates the same break frequencies.
void FxUnivoxUniVibe::coefficients(float* g, int n, float fs) const noexcept
{
    // A sine of -1, 0 or 1 becomes -0.4, -0.275 or -0.15.
    const float width = swing, base = offset;
    for (int i = 0; i < n; ++i)
        g[i] = (g[i] * 0.5f + 0.5f) * width + base;
    // At the voiced rate the scale would be 1 and the conversion would only return g, so its
    // divisions are skipped.
    if (fs == kVoicedRate)
        return;
    const float scale = fs / kVoicedRate;
    for (int i = 0; i < n; ++i)
    {
        // (1 - x) / (1 + x) is its own inverse, so the same form converts g to t and back. At
        // 88,200 Hz, g = -0.4 gives 1.4 / 0.6 x 2 = 4.667 and then a coefficient of about -0.647.
        // With g between -0.4 and -0.15, neither divisor can reach 0.
        const float t = (1.0f - g[i]) / (1.0f + g[i]) * scale;
        g[i] = (1.0f - t) / (1.0f + t);
    }
}

void FxUnivoxUniVibe::sweep(Channel& ch, Sweep& out, int n, float fs) noexcept
{
    std::array<int, ModulationBlock::kPiece> counters;
    const int wrapAt = ChorusLfo::wrapCount(rate, fs);
    int c = ch.counter;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        counters[i] = c;
        // The test is >=, so if a faster rate has pulled wrapAt below the current count, the next
        // frame restarts at 0.
        c = c + 1 >= wrapAt ? 0 : c + 1;
    }
    ch.counter = c;
    std::array<float, ModulationBlock::kPiece> phase;
    const float step = LibCommon::twoPi * rate;
    // Phase comes from the whole-number count, not from a running sum, so rounding does not build
    // up. At 10 Hz and 44,100 Hz, count 1,102 is about a quarter turn.
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        phase[i] = step * static_cast<float>(counters[i]) / fs;
    ChorusCosine::cosines(phase.data(), out.scale.data(), n);
    // The scale's cosines must be taken before this shift, since both passes use the same phase
    // buffer. The coefficient then follows the sine, a quarter turn behind the input scale.
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        phase[i] -= kQuarterTurn;
    ChorusCosine::cosines(phase.data(), out.coefficient.data(), n);
    // At the default intensity of 0.6, the oscillator's -1 .. 1 becomes a scale of 1.0 .. 1.6.
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        out.scale[i] = inputScale(out.scale[i]);
    coefficients(out.coefficient.data(), n, fs);
}

float FxUnivoxUniVibe::Channel::tick(float in, float scale, double g, float feedbackGain) noexcept
{
    // Only the new input passes through admit; the fed-back memory does not, which is why vibe
    // tests it after each piece.
    auto x = static_cast<float>(ChorusLine::admit(in) * scale + feedbackGain * memory);
    x = stages.tick(x, g);
    memory = x;
    return x;
}

void FxUnivoxUniVibe::recover(Channel& ch) noexcept
{
    // The counter is left alone, so a recovered channel keeps its place in the sweep.
    ch.memory = 0.0f;
    ch.stages.clear();
}

void FxUnivoxUniVibe::vibe(const IFxCommon::ProcessParam& p, int from, int n, int count) noexcept
{
    const float fs = LibCommon::sampleRate;
    for (int c = 0; c < count; ++c)
        sweep(channels[static_cast<size_t>(c)], sweeps[static_cast<size_t>(c)], n, fs);
    // The channels' chains are independent: run side by side, they overlap.
    for (int i = 0; i < n; ++i)
        for (size_t c = 0; c < static_cast<size_t>(count); ++c)
        {
            const auto k = static_cast<size_t>(i);
            p.out[c][from + i] =
                channels[c].tick(p.in[c][from + i], sweeps[c].scale[k], sweeps[c].coefficient[k], feedback);
        }
    // A non-finite output feeds back into the frames after it, so the last output is tested once
    // per piece instead of every frame.
    for (int c = 0; c < count; ++c)
        if (!std::isfinite(channels[static_cast<size_t>(c)].memory))
            recover(channels[static_cast<size_t>(c)]);
}

void FxUnivoxUniVibe::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int count = p.iChannels >= 2 ? 2 : 1;
    ModulationBlock::forEachPiece(p.iFrames, [&](int from, int n) { vibe(p, from, n, count); });
    // The engine works in place on the all-pass output and is not run in vibrato mode, so it keeps
    // its state until chorus returns.
    if (chorusMode())
        core.process(p.out, p.out, p.iFrames, count);
    voicing.process(p.out, count, p.iFrames);
    ModulationBlock::finish(p, count);
}
