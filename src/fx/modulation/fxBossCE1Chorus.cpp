/*
 * Runs either a stereo chorus engine or a cosine-squared gain on the input, then voices that wet
 * signal and mixes it with the dry. The mode picks which of the two a block runs and also where
 * the rate and depth knobs are written, so the side not in use keeps its older settings until a
 * mode change applies both knobs again.
 */
#include "fx/modulation/fxBossCE1Chorus.h"

#include "dsp/FxFormat.h"
#include "dsp/Glide.h"
#include "fx/modulation/ChorusRates.h"
#include "fx/modulation/EngineVoicing.h"

#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.8f}, {0.7f}, {0.5f}, {1.0f}};
constexpr double kVibratoDepthGlide = 0.0005;
constexpr float kVibratoDepthSnap = 0.00001f;
} // namespace

fxBossCE1Chorus::fxBossCE1Chorus()
{
    defineParameters(kParameters);
    EngineVoicing::configure(core);
    voicing.design();
    core.setSampleRate(LibCommon::sampleRate);
    // Mode comes last, since applying it sends rate and depth once more to the side it selects.
    reapplyParameters({3, 1, 2, 0, 4});
}

void fxBossCE1Chorus::onSampleRateChanged()
{
    voicing.design();
    core.setSampleRate(LibCommon::sampleRate);
    reapplyParameters({3, 1, 2});
}

void fxBossCE1Chorus::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        level = value;
        break;
    case 1:
        mix = value;
        break;
    case 2:
        applyDepth(value);
        break;
    case 3:
        applyRate(value);
        break;
    case 4:
        mode = value;
        // applyRate and applyDepth write to one side only, so the side just selected needs both
        // knobs now.
        applyRate(param(3));
        applyDepth(param(2));
        break;
    default:
        break;
    }
}

void fxBossCE1Chorus::applyRate(float value) noexcept
{
    const double b = ChorusRates::taper(value);
    if (chorusMode())
    {
        // From 0.08 Hz at b = 0 to 6 Hz at b = 1; the second channel runs at a tenth, so 0.6 Hz
        // there.
        const auto left = static_cast<float>(0.08 + 5.92 * b);
        core.setRate(0, left);
        core.setRate(1, left / 10.0f);
    }
    else
        vibrato.targetRate = static_cast<float>(6.0 * b + 4.0);
}

void fxBossCE1Chorus::applyDepth(float value) noexcept
{
    if (chorusMode())
    {
        core.setDepth(0, value);
        core.setDepth(1, value);
    }
    else
        vibrato.targetDepth = value;
}

std::wstring fxBossCE1Chorus::getParameterText(int index)
{
    if (index == 4)
        return param(4) > 0.5f ? L"Chorus" : L"Vibrator";
    return FxCommon::getParameterText(index);
}

void fxBossCE1Chorus::reset()
{
    core.reset();
}

float fxBossCE1Chorus::Vibrato::next(float fs) noexcept
{
    rate = glideDouble(rate, targetRate, 0.01);
    depth = glideDouble(depth, targetDepth, kVibratoDepthGlide);
    // Ends the glide exactly on the target once the rest is below the snap distance.
    if (std::fabs(targetDepth - depth) < kVibratoDepthSnap)
        depth = targetDepth;
    const float c = std::cos(LibCommon::twoPi * rate * static_cast<float>(counter) / fs);
    gain = c * c * depth;
    ++counter;
    // Wraps after one cosine period, which is two swells of the gain: at 48000 Hz and 4 Hz, after
    // 12000 samples.
    if (static_cast<float>(counter) * rate >= fs)
        counter = 0;
    return gain;
}

void fxBossCE1Chorus::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    ModulationBlock::runStereo(p, [&](int from, int n, int channels) { piece(p, from, n, channels); });
}

void fxBossCE1Chorus::piece(const IFxCommon::ProcessParam& p, int from, int n, int channels) noexcept
{
    // With one channel both pointers address channel 0.
    const float* in[2] = {p.in[0] + from, p.in[channels - 1] + from};
    float* wets[2] = {wet[0].data(), wet[1].data()};
    const bool chorus = chorusMode();
    if (chorus)
        core.process(in, wets, n, channels);
    else
    {
        const float fs = LibCommon::sampleRate;
        for (int i = 0; i < n; ++i)
        {
            // Taken once a frame, outside the channel loop, so both channels get the same gain.
            const float g = vibrato.next(fs);
            for (int c = 0; c < channels; ++c)
                wets[c][i] = g * ChorusLine::admit(in[c][i]);
        }
    }
    // In vibrato the dry falls from 1 at mix 0 to 0.4 at mix 1; a mix of 0.8 gives 0.52.
    const float dry = chorus ? 1.0f : (1.0f - mix) * 0.6f + 0.4f;
    voicing.process(wets, channels, n);
    for (int c = 0; c < channels; ++c)
    {
        float* out = p.out[c] + from;
        for (int i = 0; i < n; ++i)
            out[i] = (dry * in[c][i] + mix * wets[c][i]) * level;
    }
}
