#include "fx/modulation/FxUnivoxUniVibe.h"

#include "fx/modulation/ChorusLine.h"
#include "fx/modulation/EngineVoicing.h"
#include "fx/modulation/ModulationBlock.h"

#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.4f}, {0.0f}, {0.6f}};
constexpr float kVoicedRate = 44100.0f; // the rate the sweep's coefficients were voiced at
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
        feedback = static_cast<float>(0.35 * static_cast<double>(value) + 0.25);
        break;
    default:
        break;
    }
}

std::wstring FxUnivoxUniVibe::getParameterText(int index)
{
    if (index == 1)
        return param(1) > 0.5f ? L"CHORUS" : L"VIBRATO";
    return FxCommon::getParameterText(index);
}

// The all-pass coefficient, -0.4 .. -0.15 at 44.1 kHz; at other rates the same break frequency.
float FxUnivoxUniVibe::coefficient(float phase, float fs) const noexcept
{
    float g = (std::sin(phase) * 0.5f + 0.5f) * swing + offset;
    if (fs != kVoicedRate)
    {
        const float t = (1.0f - g) / (1.0f + g) * fs / kVoicedRate;
        g = (1.0f - t) / (1.0f + t);
    }
    return g;
}

void FxUnivoxUniVibe::vibe(Channel& ch, const float* in, float* out, int n, float fs) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const float phase = LibCommon::twoPi * rate * static_cast<float>(ch.counter) / fs;
        const float a = std::cos(phase);
        auto x = static_cast<float>(ChorusLine::admit(in[i]) * inputScale(a) + feedback * ch.memory);
        const double g = coefficient(phase, fs);
        ++ch.counter;
        if (static_cast<float>(ch.counter) * rate >= fs)
            ch.counter = 0;
        for (Stage& s : ch.stages)
        {
            s.coefficient = g;
            const auto y = static_cast<float>(g * x + s.previousInput - g * s.previousOutput);
            s.previousInput = x;
            s.previousOutput = y;
            x = y;
        }
        ch.memory = x;
        out[i] = x;
    }
    if (!std::isfinite(ch.memory))
        recover(ch);
}

void FxUnivoxUniVibe::recover(Channel& ch) noexcept
{
    ch.memory = 0.0f;
    ch.stages = {};
}

void FxUnivoxUniVibe::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int count = p.iChannels >= 2 ? 2 : 1;
    const float fs = LibCommon::sampleRate;
    for (int c = 0; c < count; ++c)
        vibe(channels[static_cast<size_t>(c)], p.in[c], p.out[c], p.iFrames, fs);
    if (chorusMode())
        core.process(p.out, p.out, p.iFrames, count);
    for (int c = 0; c < count; ++c)
        voicing.process(c, p.out[c], p.iFrames);
    ModulationBlock::finish(p, count);
}
