/*
 * Turns targets for rate, depth, centre and wet gain into per-frame delays and gains for the
 * feedback voices. For each piece a sweep fills phase, depth, centre and wet arrays, the phases
 * become cosines, and the cosines become the delays. The first voice covers the whole block before
 * the second starts, so the second must not advance the settings again. Once nothing moves, a
 * sweep without glides takes over until a target changes.
 */
#include "fx/modulation/FlangerModel.h"

#include "dsp/Glide.h"
#include "fx/modulation/ChorusCosine.h"
#include "fx/modulation/ChorusLfo.h"
#include "fx/modulation/ModulationBlock.h"

#include <cmath>

// runPiece passes whole pieces to the voice, whose work arrays hold kMaxPiece frames.
static_assert(ModulationBlock::kPiece <= FlangerVoice::kMaxPiece);

float FlangerControls::glideDelay(float value, float target) noexcept
{
    const float next = glideDouble(value, target, kDepthGlide);
    return std::fabs(target - next) < 0.00001f ? target : next;
}

void FlangerControls::glide() noexcept
{
    const float r = glideDouble(rate, targetRate, kRateGlide);
    const float g = glideDouble(wet, targetWet, kRateGlide);
    const float d = glideDelay(depth, targetDepth);
    const float c = centreGlides ? glideDelay(centre, targetCentre) : centre;
    // Rest means that no value moved in this frame, not that the targets were reached: a small
    // float step can round away just short of one.
    const bool still = r == rate && g == wet && d == depth && c == centre;
    // NaN equals nothing, itself included, so resting() stays false while even one value moves.
    const float moving = std::numeric_limits<float>::quiet_NaN();
    restRate = still ? targetRate : moving;
    restDepth = still ? targetDepth : moving;
    restCentre = still ? targetCentre : moving;
    restWet = still ? targetWet : moving;
    rate = r;
    wet = g;
    depth = d;
    centre = c;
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
    // Worked out before designedRate is overwritten. From 48000 to 96000 the scale is 2, and a
    // depth of 48 samples, 1 ms, becomes 96.
    const float scale = LibCommon::sampleRate / designedRate;
    designedRate = LibCommon::sampleRate;
    settings.depth *= scale;
    settings.centre *= scale;
    applyRate();
}

void FlangerModel::glidingSweep(FlangerVoice& voice, float* phase, float* depth, float* centre, float* wet,
                                int n, float sign) noexcept
{
    const float fs = LibCommon::sampleRate;
    FlangerControls& c = settings;
    for (int i = 0; i < n; ++i)
    {
        c.glide();
        depth[i] = sign * c.depth;
        centre[i] = c.centre;
        wet[i] = c.subtract ? -c.wet : c.wet;
        phase[i] = LibCommon::twoPi * c.rate * static_cast<float>(voice.counter) / fs;
        // The counter starts again after one full cycle: at 0.5 Hz and 48000 that is 96000 frames,
        // or 2 s.
        if (static_cast<float>(++voice.counter) * c.rate >= fs)
            voice.counter = 0;
    }
}

void FlangerModel::steadySweep(FlangerVoice& voice, float* phase, float* depth, float* centre, float* wet,
                               int n, float sign) noexcept
{
    const float fs = LibCommon::sampleRate;
    const FlangerControls& c = settings;
    std::array<int, ModulationBlock::kPiece> counters;
    const int wrapAt = ChorusLfo::wrapCount(c.rate, fs);
    const int k = voice.counter;
    // With k = 95990 and wrapAt = 96000, frame 9 gets 95999 and frame 10 gets 0. A counter already
    // past the wrap point, as after a rise in rate, takes the other branch, which uses it once and
    // then starts from 0.
    if (k < wrapAt && wrapAt > n) // at most one wrap in the piece: one vector loop
        for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        {
            const int m = k + static_cast<int>(i);
            counters[i] = m >= wrapAt ? m - wrapAt : m;
        }
    else
        for (size_t i = 0; i < static_cast<size_t>(n); ++i)
            counters[i] = i == 0 ? k : (counters[i - 1] + 1 >= wrapAt ? 0 : counters[i - 1] + 1);
    // Needs n of at least 1, as it continues from the last frame's counter.
    voice.counter =
        counters[static_cast<size_t>(n) - 1] + 1 >= wrapAt ? 0 : counters[static_cast<size_t>(n) - 1] + 1;
    const float step = LibCommon::twoPi * c.rate;
    const float g = c.subtract ? -c.wet : c.wet;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        phase[i] = step * static_cast<float>(counters[i]) / fs;
        depth[i] = sign * c.depth;
        centre[i] = c.centre;
        wet[i] = g;
    }
}

void FlangerModel::runPiece(FlangerVoice& voice, const float* in, float* out, int n, bool glides,
                            float sign) noexcept
{
    std::array<float, ModulationBlock::kPiece> sweep, depth, centre, wet;
    if (glides && !settings.resting())
        glidingSweep(voice, sweep.data(), depth.data(), centre.data(), wet.data(), n, sign);
    else
        steadySweep(voice, sweep.data(), depth.data(), centre.data(), wet.data(), n, sign);
    ChorusCosine::cosines(sweep.data(), sweep.data(), n);
    // A centre of 100 and a depth of 40 sweep between 140 and 60 samples; a negative sign starts
    // at 60.
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        sweep[i] = static_cast<float>(centre[i] + static_cast<double>(sweep[i]) * depth[i]);
    voice.run(in, sweep.data(), wet.data(), out, n, settings.feedback);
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
