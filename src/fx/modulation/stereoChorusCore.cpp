/*
 * Runs each block piece by piece: a side's delay line and oscillator fill that side's wet buffer,
 * then the mixer combines wet and dry into the outputs. Setters write straight into the sides and
 * the mixer. Depth and delay also keep their knob value, because what the sides hold is derived
 * from the sample rate and has to be worked out again when it changes.
 */
#include "fx/modulation/stereoChorusCore.h"

namespace
{
// NaN fails both comparisons, so the setters that test with this drop it along with values outside
// 0 to 1.
bool unit(float v) noexcept
{
    return v >= 0.0f && v <= 1.0f;
}
} // namespace

stereoChorusCore::stereoChorusCore()
{
    for (ChorusSide& s : sides)
        s.lfo.targetRate = 4.0f;
    output.panA = 0.0f;
    output.panB = 1.0f;
    output.setWidth(0.5f);
    output.mix = 0.5f;
    // Comes last because it turns the kept depth and delay knobs, 0.5 each, into the sides' real
    // settings.
    setSampleRate(44100.0f);
}

void stereoChorusCore::setRate(int side, float hz) noexcept
{
    sides[index(side)].lfo.targetRate = hz;
}

void stereoChorusCore::setDepth(int side, float value) noexcept
{
    if (!unit(value))
        return;
    depthValue[index(side)] = value;
    // Full depth at 44.1 kHz is 1.0 * 0.002 * 44100 = 88.2 samples; the initial 0.5 gives 44.1.
    sides[index(side)].lfo.targetDepth = static_cast<float>(value * kMaxDepthSeconds * sampleRate);
}

void stereoChorusCore::setLFOType(int side, LFOType type) noexcept
{
    // An unknown type falls back to Cosine instead of being ignored. The cast needs LfoShape to
    // number its shapes as LFOType does.
    shapes[index(side)] = type >= Cosine && type <= RampDown ? static_cast<LfoShape>(type) : LfoShape::Cosine;
}

void stereoChorusCore::setNoVoice(int side, int count) noexcept
{
    if (count >= 1 && count <= ChorusSide::kMaxVoices)
        sides[index(side)].voices = count;
}

void stereoChorusCore::setDelay(int side, float value) noexcept
{
    if (!unit(value))
        return;
    delayValue[index(side)] = value;
    // The knob spans 1 to 20, so 0.5 gives 10.5.
    sides[index(side)].setBaseDelay(1.0 + 19.0 * static_cast<double>(value), sampleRate);
}

void stereoChorusCore::setPan(int side, float value) noexcept
{
    if (unit(value))
        (index(side) == 0 ? output.panA : output.panB) = value;
}

void stereoChorusCore::setWidth(float value) noexcept
{
    if (unit(value))
        output.setWidth(value);
}

void stereoChorusCore::setMix(float value) noexcept
{
    if (unit(value))
        output.mix = value;
}

void stereoChorusCore::setSampleRate(float rate) noexcept
{
    sampleRate = rate;
    reset();
    for (int s = 0; s < 2; ++s)
    {
        setDepth(s, depthValue[static_cast<size_t>(s)]);
        setDelay(s, delayValue[static_cast<size_t>(s)]);
    }
}

void stereoChorusCore::reset() noexcept
{
    for (ChorusSide& s : sides)
        s.line.clear();
}

void stereoChorusCore::process(const float* const* in, float* const* out, int frames, int channels) noexcept
{
    ModulationBlock::forEachPiece(frames, [&](int from, int n) { piece(in, out, from, n, channels); });
}

void stereoChorusCore::piece(const float* const* in, float* const* out, int from, int n,
                             int channels) noexcept
{
    sides[0].run(in[0] + from, wet[0].data(), n, shapes[0], sampleRate);
    // With one channel side 1 is not run, so its line and oscillator stay where they were.
    if (channels < 2)
    {
        output.runMono(wet[0].data(), in[0] + from, out[0] + from, n);
        return;
    }
    // Both sides have read their inputs before the mixer writes an output, so aliased buffers
    // cannot leak one side's result into the other's line.
    sides[1].run(in[1] + from, wet[1].data(), n, shapes[1], sampleRate);
    output.run(wet[0].data(), wet[1].data(), in[0] + from, in[1] + from, out[0] + from, out[1] + from, n);
}
