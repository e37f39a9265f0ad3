/*
 * Turns four knobs into sweep settings and an LFO shape, then runs the two-channel phaser with the
 * oscillator that shape selects. applyParameter keeps the shape, and processBlock picks the
 * oscillator from it once per block, not per frame. getParameterText works the shape out again
 * from the parameter value through the same shapeFor, so the text and the sound share their
 * bounds.
 */
#include "fx/modulation/FxPhaserPro.h"

#include "dsp/Taper.h"
#include "fx/modulation/PhaserLaws.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.3f}, {0.6f}, {0.6f}, {0.3f}};
} // namespace

FxPhaserPro::FxPhaserPro()
{
    defineParameters(kParameters);
    reapplyParameters();
}

FxPhaserPro::Shape FxPhaserPro::shapeFor(float x) noexcept
{
    // The outer bounds compare in double, so 0.4f (just above 0.4) is RISE and 0.6f is STEP.
    if (static_cast<double>(x) < 0.4)
        return NORM;
    // 0.5 is exact in float, so this bound needs no widening; 0.5f itself is FALL.
    if (x < 0.5f)
        return RISE;
    if (static_cast<double>(x) < 0.6)
        return FALL;
    // A NaN fails all three comparisons and ends here as well.
    return STEP;
}

void FxPhaserPro::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
    {
        Taper law;
        law.setType(1);
        law.setKnob(value);
        sweepSettings.rate = 9.0f * law.getTarget() + 1.0f;
        break;
    }
    case 1:
        sweepSettings.depth = PhaserLaws::depth(value);
        break;
    case 2:
        sweepSettings.feedback = PhaserLaws::feedback(value);
        break;
    default:
        lfoShape = shapeFor(value);
        // Knob 3 sets two things: crossing 0.4 changes the feedback setting as well as the
        // waveform.
        sweepSettings.boostedFeedback = lfoShape != NORM;
        break;
    }
}

std::wstring FxPhaserPro::getParameterText(int index)
{
    if (index != 3)
        return FxCommon::getParameterText(index);
    switch (shapeFor(param(3)))
    {
    case NORM:
        return L"NORM";
    case RISE:
        return L"RISE";
    case FALL:
        return L"FALL";
    // STEP leaves the switch for the shared return below, so every path returns a text.
    case STEP:
        break;
    }
    return L"STEP";
}

void FxPhaserPro::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const float fs = LibCommon::sampleRate;
    // The ramps and the steps one frame at a time: their periods are whole numbers of frames.
    const auto each = [fs](auto&& lfo)
    {
        // Wraps a one-frame oscillator as the block callback runStereo takes: c holds the frame
        // counts, t receives the sweep values, and the rate is read from the settings passed in.
        // The wrapper keeps its own copies of fs and lfo.
        return [fs, lfo](const PhaserSettings& s, const int32_t* c, float* t, int n) noexcept
        {
            for (int i = 0; i < n; ++i)
                t[i] = lfo(c[i], s.rate, fs);
        };
    };
    switch (lfoShape)
    {
    case NORM:
        runStereo(p, sineShape);
        break;
    case RISE:
        // RISE and FALL use the same ramp and differ only in its last argument, 0.1 here and 0.9
        // below.
        runStereo(p, each([](int32_t c, float rate, float f) noexcept
                          { return PhaserLfo::ramp(c, rate, f, 0.1); }));
        break;
    case FALL:
        runStereo(p, each([](int32_t c, float rate, float f) noexcept
                          { return PhaserLfo::ramp(c, rate, f, 0.9); }));
        break;
    case STEP:
        runStereo(p,
                  each([](int32_t c, float rate, float f) noexcept { return PhaserLfo::step(c, rate, f); }));
        break;
    }
}
