/*
 * Mixes two paths into one output through four circular delay lines. applyParameter turns the
 * parameters into the gain, pan and delay in samples that mix uses, and keeps the dB and ms values
 * for getParameterText. The delay in samples depends on the sample rate, so a rate change clears
 * the lines and applies both delay parameters again.
 */
#include "dsp/fxMixer.h"

#include "dsp/FxFormat.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[fxMixer::kNumParameters] = {{0.76f}, {0.5f}, {0.0f},
                                                                  {0.76f}, {0.5f}, {0.0f}};

// A quartic taper in dB: x = 0 gives -100.1 dB, 0.76 about -6 dB and 1 about +6 dB.
float levelDbFor(float x) noexcept
{
    const double d = x;
    const double q = -0.221074510317038 * std::pow(d, 4) + 0.941062816522106 * std::pow(d, 3) -
                     1.83435992861297 * d * d + 2.11527060954362 * d;
    return static_cast<float>(static_cast<double>(106.0f * static_cast<float>(q)) - 100.1);
}

std::wstring levelText(float db)
{
    if (db > 0.0f)
        return wstringWithFormat(L"+%.1fdB", static_cast<double>(db));
    if (db > -10.0f)
        return wstringWithFormat(L"%.1fdB", static_cast<double>(db));
    if (db > -99.9f)
        return wstringWithFormat(L"%.0fdB", static_cast<double>(db));
    // The bottom of the taper, -100.1 dB, ends up here, although its gain is about 0.00001 and not
    // zero.
    return L"-inf";
}

std::wstring panText(float x)
{
    // Truncation towards zero makes a pan within about 0.01 of the centre read 0; x = 0.25 gives
    // 25L.
    const int left = static_cast<int>((0.5 - x) * 100.0);
    const int right = static_cast<int>((x - 0.5) * 100.0);
    if (left == 0 || right == 0)
        return L"0";
    return x < 0.5f ? wstringWithFormat(L"%dL", left) : wstringWithFormat(L"%dR", right);
}

int wrap(int position) noexcept
{
    return position >= fxMixer::kLineLength - 1 ? 0 : position + 1;
}
} // namespace

fxMixer::fxMixer()
{
    defineParameters(kParameters);
    setParameter(4, 0.5f);
    setParameter(5, 0.0f);
}

void fxMixer::applyParameter(int index, float value)
{
    // The parameters come in threes, one group per path: index 4 is the pan of path 1.
    const int path = index / 3;
    switch (index % 3)
    {
    case 0:
        gainDb[path] = levelDbFor(value);
        gain[path] = static_cast<float>(std::pow(10.0, static_cast<double>(gainDb[path]) / 20.0));
        break;
    case 1:
        pan[path] = value;
        break;
    default:
    {
        delayMs[path] = 3.0f * value;
        const double samples = static_cast<double>(3.0f * value * LibCommon::sampleRate) * 0.001;
        // A delay longer than the line (at a rate far above any device's) would read outside it.
        const double limit = kLineLength - 1;
        // The test also fails for NaN, which then gives no delay. At 44100 Hz, value 1 gives
        // 132.3, cut to 132 samples.
        delaySamples[path] = samples >= 0.0 ? static_cast<int>(std::min(samples, limit)) : 0;
        // When the delay was limited, the text has to show the one in effect.
        if (!(samples >= 0.0 && samples <= limit))
            delayMs[path] = static_cast<float>(delaySamples[path] * 1000.0 / LibCommon::sampleRate);
        break;
    }
    }
}

std::wstring fxMixer::getParameterText(int index)
{
    if (index < 0 || index >= kNumParameters)
        return L"";
    const int path = index / 3;
    switch (index % 3)
    {
    case 0:
        return levelText(gainDb[path]);
    case 1:
        return panText(pan[path]);
    default:
        return wstringWithFormat(L"%.1fms", static_cast<double>(delayMs[path]));
    }
}

void fxMixer::reset()
{
    std::fill(std::begin(lines), std::end(lines), 0.0f);
    writeA = readA = writeB = readB = 0;
}

void fxMixer::onSampleRateChanged()
{
    writeA = writeB = 0;
    reset();
    applyParameter(2, param(2));
    applyParameter(5, param(5));
}

void fxMixer::process(const IFxCommon::ProcessParam& p) noexcept
{
    const int channels = std::clamp(p.iChannels, 0, 2);
    const int frames = std::max(p.iFrames, 0);
    processWithFade(p.in, p.out, frames, channels, [&]() noexcept { mix(p.in, p.out, frames, channels); });
}

void fxMixer::mix(float* const* in, float* const* out, int frames, int channels) noexcept
{
    if (channels < 1)
        return;
    const bool stereo = channels > 1;
    float *aL = line(0), *aR = line(1), *bL = line(2), *bR = line(3);
    const float gA = gain[0], gB = gain[1], pA = pan[0], pB = pan[1];
    for (int t = 0; t < frames; ++t)
    {
        // A frame's inputs are stored before its outputs are written, so out may share in's
        // buffers, and a delay of 0 reads the sample just stored.
        aL[writeA] = in[0][t];
        bL[writeB] = in[2][t];
        // In mono the right lines carry silence, as they do from a reset, not old audio.
        aR[writeA] = stereo ? in[1][t] : 0.0f;
        bR[writeB] = stereo ? in[3][t] : 0.0f;
        // Taken before the write positions advance: writeA = 10 with a delay of 132 gives -122,
        // which wraps to 9878.
        readA = writeA - delaySamples[0];
        readB = writeB - delaySamples[1];
        writeA = wrap(writeA);
        writeB = wrap(writeB);
        if (readA < 0)
            readA += kLineLength;
        if (readB < 0)
            readB += kLineLength;
        // A path's two channels are summed before panning, so at the centre two equal channels x
        // come out as gain times x on each side.
        out[0][t] =
            ((aL[readA] * gA * (1.0f - pA) + gA * aR[readA] * (1.0f - pA)) + bL[readB] * gB * (1.0f - pB)) +
            gB * bR[readB] * (1.0f - pB);
        if (stereo)
            out[1][t] =
                ((aR[readA] * gA * pA + gA * aL[readA] * pA) + bR[readB] * gB * pB) + gB * bL[readB] * pB;
    }
}
