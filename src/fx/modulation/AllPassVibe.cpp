/*
 * Sweeps a chain of all-passes with a sine and, in some voicings, the input level with a cosine of
 * the same counter. For each piece sweepPiece() prepares gains and coefficients in vectorisable
 * loops; the frames then run one by one, because each needs the output before it. The voicing
 * equaliser comes after the feedback tap, so it does not colour the loop.
 */
#include "fx/modulation/AllPassVibe.h"

#include "fx/modulation/ChorusCosine.h"
#include "fx/modulation/ChorusLine.h"
#include "fx/modulation/ChorusRates.h"

#include <cmath>

namespace
{
constexpr float kVoicedRate = 44100.0f;    // the rate the sweep's coefficients were voiced at
constexpr float kQuarterTurn = 1.5707964f; // sin x = cos(x - pi / 2)
} // namespace

AllPassVibe::AllPassVibe(const Voicing& v) : voice(v) {}

void AllPassVibe::applyParameter(int index, float value)
{
    if (index == 0)
        rate = 0.1f + 3.9f * ChorusRates::taper(value);
    else if (index == 1)
    {
        // Intensity sets both the feedback and the depth of the level modulation.
        feedback = 0.25f + voice.feedbackPerUnit * value;
        modulation = value;
    }
    else if (index == 2)
        sweep = -0.1f - 0.25f * value;
}

float AllPassVibe::inputScale(float c) const noexcept
{
    if (!voice.levelModulation)
        return 1.0f;
    // Moves c from -1 .. 1 to 0 .. 1. The result runs from 1.6 - modulation up to 1.6: at 0.5,
    // from 1.1 to 1.6.
    const float g = 0.5f * (1.0f + c);
    return static_cast<float>(static_cast<double>(modulation * g + (1.0f - modulation)) + 0.6);
}

// Per frame the input scale and the all-pass coefficient.
void AllPassVibe::sweepPiece(float* scale, float* g, int n) noexcept
{
    const float fs = LibCommon::sampleRate;
    for (int i = 0; i < n; ++i)
    {
        // Both arrays hold phases first and are overwritten in place by their cosines, then by the
        // final values.
        scale[i] = LibCommon::twoPi * static_cast<float>(counter) * rate / fs;
        g[i] = scale[i] - kQuarterTurn;
        // At 2 Hz and 44100 the count runs from 0 to 22049.
        if (static_cast<float>(++counter) * rate >= fs)
            counter = 0;
    }
    ChorusCosine::cosines(scale, scale, n);
    ChorusCosine::cosines(g, g, n);
    for (int i = 0; i < n; ++i)
    {
        scale[i] = inputScale(scale[i]);
        g[i] = stageCoefficient(g[i], fs);
    }
}

// Away from 44.1 kHz the adapting vibes scale (1 - a) / (1 + a) by the rate, which keeps the
// stages' 90-degree frequencies.
float AllPassVibe::stageCoefficient(float s, float fs) const noexcept
{
    const float a = coefficient(s);
    if (!voice.adaptsRate || fs == kVoicedRate)
        return a;
    // For a = 0.5 at 88200, k is 1/3 x 2 = 2/3 and the result 0.2. With a between -1 and 1, k is
    // positive and the result stays in that range.
    const float k = (1.0f - a) / (1.0f + a) * (fs / kVoicedRate);
    return (1.0f - k) / (1.0f + k);
}

void AllPassVibe::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    ModulationBlock::forEachPiece(p.iFrames,
                                  [&](int from, int n)
                                  {
                                      std::array<float, ModulationBlock::kPiece> scale, g;
                                      sweepPiece(scale.data(), g.data(), n);
                                      const float* in = p.in[0] + from;
                                      float* out = p.out[0] + from;
                                      for (size_t i = 0; i < static_cast<size_t>(n); ++i)
                                      {
                                          // memory still holds the previous frame's output here.
                                          const float u =
                                              ChorusLine::admit(in[i]) * scale[i] + feedback * memory;
                                          out[i] = memory = stages.tick(u, g[i]);
                                      }
                                  });
    // A non-finite value would circulate through the feedback for good, so the memory and the
    // stages are cleared together.
    if (!std::isfinite(memory))
    {
        memory = 0.0f;
        stages.clear();
    }
    voicing.process(0, p.out[0], p.iFrames);
    ModulationBlock::finish(p, 1);
}
