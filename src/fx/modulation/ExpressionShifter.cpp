/*
 * Shifts the pitch of the first channel by an amount that follows a pedal, alone or blended with
 * the dry signal in harmony mode. applyParameter() stores targets; processBlock() smooths the
 * pedal, sets the pitch and then either passes the input through or shifts it in pieces. The idle
 * flag carries the bypass from block to block, so that old shifter contents are cleared before
 * shifting resumes.
 */
#include "fx/modulation/ExpressionShifter.h"

#include "fx/modulation/WhammyIntervals.h"

#include <algorithm>

namespace
{
constexpr int kInterval = 0;
constexpr int kLevel = 1;

// 0.1 + 0.9 of the audio taper: the polynomial in single precision, the last step in double.
float levelLaw(float v) noexcept
{
    const float taper =
        0.37623838f * v + 0.31467932f * v * v + 0.16335705f * v * v * v + 0.1445363f * v * v * v * v;
    // The taper's coefficients sum to 0.99881, so the gain runs from 0.1 at 0 to about 0.9989 at
    // 1.
    return static_cast<float>(0.1 + 0.9 * static_cast<double>(taper));
}

// The pitches whose pipelines need the most room, the lowest and the highest of the tables:
// priming at both grows every buffer the pedal can reach.
constexpr double kPrimingOctaves[] = {-3.0, 2.0};
} // namespace

ExpressionShifter::ExpressionShifter(std::unique_ptr<PitchShifter> shifter, Layout layout,
                                     std::span<const FxParameterSpec> parameters,
                                     std::initializer_list<int> order)
    : pitch(std::move(shifter)), indices(layout)
{
    defineParameters(parameters);
    // The shifter is configured and primed before the parameter values are applied.
    onSampleRateChanged();
    reapplyParameters(order);
}

void ExpressionShifter::onSampleRateChanged()
{
    pitch->setSetting(PitchShifter::kUseAntiAliasFilter, 1);
    pitch->setSetting(PitchShifter::kUseQuickSeek, 1);
    pitch->setSetting(PitchShifter::kSequenceMs, 20);
    pitch->setSetting(PitchShifter::kSeekWindowMs, 10);
    pitch->setSetting(PitchShifter::kOverlapMs, 5);
    pitch->setSampleRate(static_cast<unsigned>(LibCommon::sampleRate));
    pitch->setChannels(1);
    pitch->setRate(1.0);
    for (double octaves : kPrimingOctaves)
    {
        pitch->setPitchOctaves(octaves);
        pitch->prime(kPiece);
    }
}

void ExpressionShifter::applyParameter(int index, float value)
{
    // Truncation makes each tenth a step: 0.35 selects interval 3. The clamp holds values outside
    // the range at the end intervals.
    if (index == kInterval)
        interval = std::clamp(static_cast<int>(10.0f * value), 0, WhammyIntervals::kTopInterval);
    else if (index == kLevel)
        levelGain = levelLaw(value);
    else if (index == indices.pedal)
        pedalTarget = value;
    else if (index == indices.mode)
        harmony = static_cast<int>(value) == 1;
}

void ExpressionShifter::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iChannels < 1)
        return;
    // Each block covers a tenth of the remaining distance: from 0 towards 1 the pedal reads 0.1,
    // 0.19, 0.271. The glide's duration therefore depends on the block size.
    pedal = static_cast<float>(pedal + (static_cast<double>(pedalTarget) - pedal) * 0.1);
    WhammyIntervals::setPitch(*pitch, interval, harmony, pedal);
    // Harmony mode keeps shifting even at the heel. The bypass passes the input at unit gain,
    // without levelGain.
    if (!harmony && pedal == 0.0f)
    {
        // In-place buffers already hold the result; the max turns a negative frame count into an
        // empty copy.
        if (p.out[0] != p.in[0])
            std::copy(p.in[0], p.in[0] + std::max(0, p.iFrames), p.out[0]);
        idle = true;
    }
    else
    {
        // Leaving the heel: what the shifter held from before is no longer this signal.
        if (idle)
            pitch->clear();
        idle = false;
        ModulationBlock::forEachPiece(p.iFrames, [&](int from, int n)
                                      { shiftPiece(p.in[0] + from, p.out[0] + from, n); });
    }
    ModulationBlock::finish(p, guard);
}

void ExpressionShifter::reset()
{
    // Ordinary resets leave the shifter's contents; they are cleared only when the guard reports
    // poisoning.
    if (guard.takePoisoned())
        pitch->clear();
}

void ExpressionShifter::shiftPiece(const float* x, float* y, int n) noexcept
{
    const auto count = static_cast<unsigned>(n);
    // Shifting works on a copy, so x is still intact for the dry mix when y is the same buffer.
    std::copy(x, x + n, shifted.data());
    pitch->putSamples(shifted.data(), count);
    pitch->receiveSamples(shifted.data(), count);
    if (harmony)
    {
        // The two gains sum to 1: a level of 0.7 leaves 0.3 of the dry signal.
        const float dryGain = 1.0f - levelGain;
        for (int j = 0; j < n; ++j)
            y[j] = levelGain * shifted[static_cast<size_t>(j)] + dryGain * x[j];
    }
    else
        for (int j = 0; j < n; ++j)
            y[j] = levelGain * shifted[static_cast<size_t>(j)];
}
