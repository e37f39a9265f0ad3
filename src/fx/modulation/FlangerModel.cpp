#include "fx/modulation/FlangerModel.h"

#include "dsp/Glide.h"
#include "fx/modulation/ChorusCosine.h"
#include "fx/modulation/ModulationBlock.h"

#include <cmath>

float FlangerControls::glideDelay(float value, float target) noexcept
{
    const float next = glideDouble(value, target, kDepthGlide);
    return std::fabs(target - next) < 0.00001f ? target : next;
}

void FlangerControls::glide() noexcept
{
    rate = glideDouble(rate, targetRate, kRateGlide);
    wet = glideDouble(wet, targetWet, kRateGlide);
    depth = glideDelay(depth, targetDepth);
    if (centreGlides)
        centre = glideDelay(centre, targetCentre);
}

FlangerModel::FlangerModel(int count, float sign)
    : voiceCount(count), rightSign(sign), designedRate(LibCommon::sampleRate)
{
}

void FlangerModel::reset()
{
    for (FlangerVoice& v : voices)
        v.clear();
}

// The smoothed delays are samples: they keep their times at the new rate.
void FlangerModel::onSampleRateChanged()
{
    for (FlangerVoice& v : voices)
        v.restart();
    const float scale = LibCommon::sampleRate / designedRate;
    designedRate = LibCommon::sampleRate;
    settings.depth *= scale;
    settings.centre *= scale;
    applyRate();
}

void FlangerModel::runPiece(FlangerVoice& voice, const float* in, float* out, int n, bool glides,
                            float sign) noexcept
{
    const float fs = LibCommon::sampleRate;
    std::array<float, ModulationBlock::kPiece> sweep, depth, centre, wet;
    FlangerControls& c = settings;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        if (glides)
            c.glide();
        depth[i] = sign * c.depth;
        centre[i] = c.centre;
        wet[i] = c.subtract ? -c.wet : c.wet;
        sweep[i] = LibCommon::twoPi * c.rate * static_cast<float>(voice.counter) / fs;
        if (static_cast<float>(++voice.counter) * c.rate >= fs)
            voice.counter = 0;
    }
    ChorusCosine::cosines(sweep.data(), sweep.data(), n);
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        const auto d = static_cast<float>(centre[i] + static_cast<double>(sweep[i]) * depth[i]);
        const float x = in[i];
        out[i] = x + wet[i] * voice.tick(x, d, c.feedback);
    }
}

void FlangerModel::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int count = voiceCount == 2 && p.iChannels >= 2 ? 2 : 1;
    for (int v = 0; v < count; ++v)
        ModulationBlock::forEachPiece(p.iFrames,
                                      [&](int from, int n)
                                      {
                                          runPiece(voices[static_cast<size_t>(v)], p.in[v] + from,
                                                   p.out[v] + from, n, v == 0, v == 0 ? 1.0f : rightSign);
                                      });
    ModulationBlock::finish(p, count);
}
