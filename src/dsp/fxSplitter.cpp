/*
 * Sends one or two input channels to path A (out[0], out[1]) and path B (out[2], out[3]) by a
 * routing switch, by crossover filters or by a crossfade that follows the input's level. process
 * gives processWithFade a packed channel list for the fades and the bypass, while split works on
 * the caller's own arrays and picks the method by mode. Route matters in mode 0 only, crossover in
 * mode 1 and threshold in mode 2. The envelope and the fade carry over from block to block.
 */
#include "dsp/fxSplitter.h"

#include "dsp/FxFormat.h"
#include "dsp/Selector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Signal mode, routing 2 (path B only), crossover 100 Hz, threshold -60 dB.
constexpr FxParameterSpec kParameters[fxSplitter::kNumParameters] = {{0.0f}, {0.5f}, {0.0f}, {0.0f}};

// x = 0 gives 100 Hz and x = 1 about 1951 Hz.
float crossoverFor(float x) noexcept
{
    const double d = x;
    const double poly = 1.10445688471751 * std::pow(d, 4) - 0.250596548961738 * std::pow(d, 3) +
                        0.015714188195984 * d * d + 0.104723672082216 * d;
    return 1900.0f * static_cast<float>(poly) + 100.0f;
}

// A null source means silence.
void copyOrClear(const float* src, float* dst, int frames) noexcept
{
    const size_t bytes = static_cast<size_t>(frames) * sizeof(float);
    if (src == nullptr)
        std::memset(dst, 0, bytes);
    else if (src != dst)
        std::memmove(dst, src, bytes);
}

constexpr const wchar_t* kModeTexts[] = {L"Signal", L"Freq", L"Level"};
constexpr const wchar_t* kRouteTexts[] = {L"LeftOut", L"LeftRightOut", L"RightOut"};
} // namespace

fxSplitter::fxSplitter()
{
    defineParameters(kParameters);
    computeCoefficients();
    reapplyParameters();
}

void fxSplitter::computeCoefficients() noexcept
{
    const double fs = LibCommon::sampleRate;
    // One-pole coefficients: with no input above it, the envelope falls to 1/e, about 37 %, in
    // releaseTime. The fade is linear and takes fadeTime * fs steps from 0 to 1.
    releaseCoef = static_cast<float>(1.0 - std::exp(-1.0 / static_cast<double>(releaseTime * fs)));
    attackCoef = static_cast<float>(1.0 - std::exp(-1.0 / static_cast<double>(attackTime * fs)));
    fadeStep = static_cast<float>(1.0 / static_cast<double>(fadeTime * fs));
}

void fxSplitter::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        mode = decodeSelector(value, 3);
        break;
    case 1:
        route = decodeSelector(value, 3);
        break;
    case 2:
        crossover = crossoverFor(value);
        highPassL.setHP(0.0f, crossover, 4.0f);
        highPassR.setHP(0.0f, crossover, 4.0f);
        lowPassL.setLP(0.0f, crossover, 4.0f);
        lowPassR.setLP(0.0f, crossover, 4.0f);
        break;
    default:
        thresholdDb = 60.0f * value - 60.0f;
        // Value 0 is -60 dB, or 0.001; 0.5 is -30 dB, about 0.0316. The linear form spares
        // splitByLevel a logarithm per sample.
        thresholdLinear = static_cast<float>(std::pow(10.0, static_cast<double>(thresholdDb) / 20.0));
        break;
    }
}

std::wstring fxSplitter::getParameterText(int index)
{
    switch (index)
    {
    case 0:
        return kModeTexts[mode];
    case 1:
        return kRouteTexts[route];
    case 2:
        if (crossover >= 1000.0f)
            return wstringWithFormat(L"%.2fKHz", static_cast<double>(crossover / 1000.0f));
        return wstringWithFormat(L"%.0fHz", static_cast<double>(crossover));
    case 3:
        return wstringWithFormat(L"%.1fdB", static_cast<double>(thresholdDb));
    default:
        return L"";
    }
}

// The level mode's fade and envelope carry on across power switches.
void fxSplitter::reset()
{
    for (FiltBiQuad* f : {&highPassL, &highPassR, &lowPassL, &lowPassR})
        f->clearBuffer();
}

void fxSplitter::onSampleRateChanged()
{
    computeCoefficients();
    applyParameter(2, param(2));
}

// Path B takes part in the power fades with path A, and is silent while bypassed (the bypass
// passes the input to path A only).
void fxSplitter::process(const IFxCommon::ProcessParam& p) noexcept
{
    const int channels = std::clamp(p.iChannels, 0, 2);
    const int frames = std::max(p.iFrames, 0);
    float* ins[4] = {};
    float* outs[4] = {};
    // The lists are packed for a count of 2 * channels: in stereo path B takes entries 2 and 3, in
    // mono entry 1.
    for (int c = 0; c < channels; ++c)
    {
        ins[c] = p.in[c];
        outs[c] = p.out[c];
        // Path B outputs stand in as their own inputs: the bypass copy skips them.
        ins[channels + c] = outs[channels + c] = p.out[c + 2];
    }
    // With path B's outputs as their own inputs, the bypass would leave their old contents
    // sounding without this clear.
    if (isBypassed())
        for (int c = 0; c < channels; ++c)
            copyOrClear(nullptr, p.out[c + 2], frames);
    processWithFade(ins, outs, frames, 2 * channels,
                    [&]() noexcept { split(p.in, p.out, frames, channels); });
}

void fxSplitter::split(float* const* in, float* const* out, int frames, int channels) noexcept
{
    if (mode == 0)
        splitBySignal(in, out, frames, channels);
    else if (mode == 1)
        splitByFrequency(in, out, frames, channels);
    else
        splitByLevel(in, out, frames, channels);
}

void fxSplitter::splitBySignal(float* const* in, float* const* out, int frames, int channels) noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        // Path B first, so that an output sharing its input's buffer is read before it changes.
        copyOrClear(route == 0 ? nullptr : in[c], out[c + 2], frames);
        copyOrClear(route == 2 ? nullptr : in[c], out[c], frames);
    }
}

void fxSplitter::splitByFrequency(float* const* in, float* const* out, int frames, int channels) noexcept
{
    const unsigned n = static_cast<unsigned>(frames);
    // The low band goes to path B first: where out[0] shares in[0]'s buffer, the high pass
    // overwrites the input.
    lowPassL.vDSP_process(in[0], out[2], n);
    highPassL.vDSP_process(in[0], out[0], n);
    if (channels > 1)
    {
        lowPassR.vDSP_process(in[1], out[3], n);
        highPassR.vDSP_process(in[1], out[1], n);
    }
}

void fxSplitter::splitByLevel(float* const* in, float* const* out, int frames, int channels) noexcept
{
    const bool stereo = channels > 1;
    for (int t = 0; t < frames; ++t)
    {
        const float l = in[0][t];
        const float r = stereo ? in[1][t] : 0.0f;
        const float d = stereo ? std::max(l, r) : l;
        // Release runs on each sample, attack only when d is above what is left: envelope 0.5,
        // releaseCoef 0.01, attackCoef 0.1 and d = 1 give 0.495, then 0.5455.
        envelope = envelope - envelope * releaseCoef;
        if (d > envelope)
            envelope += (d - envelope) * attackCoef;
        // Above the threshold the fade moves towards 0, path A, otherwise towards 1, path B; a
        // crossing halfway turns it round without a jump.
        if (envelope > thresholdLinear)
        {
            if (fade > 0.0f)
                fade -= fadeStep;
        }
        else if (fade < 1.0f)
            fade += fadeStep;
        // The two gains sum to 1, so the paths add up to the input, and one fade serves both
        // channels, which keeps the stereo balance.
        out[0][t] = (1.0f - fade) * l;
        out[2][t] = l * fade;
        if (stereo)
        {
            out[1][t] = (1.0f - fade) * r;
            out[3][t] = r * fade;
        }
    }
}
