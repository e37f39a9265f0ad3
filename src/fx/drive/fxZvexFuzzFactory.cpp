/*
 * Renders the fuzz in pieces: the input is kept, gained, mixed with its octave-up copy, clipped,
 * filtered, then mixed with the kept input and scaled. Knob values land in the stage objects or in
 * m_fMix and m_fOctave, which renderPiece() reads afresh for each piece. The octave shifter
 * carries audio from block to block, so reset() clears it.
 */
#include "fx/drive/fxZvexFuzzFactory.h"

#include "dsp/pitch/SoundTouchShifter.h"
#include "fx/drive/DriveKnobTables.h"
#include "fx/drive/FuzzClipper.h"

#include <algorithm>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.6f}, {0.5f}, {1.0f}, {0.5f}};
} // namespace

fxZvexFuzzFactory::fxZvexFuzzFactory() : fxZvexFuzzFactory(std::make_unique<SoundTouchShifter>()) {}

fxZvexFuzzFactory::fxZvexFuzzFactory(std::unique_ptr<PitchShifter> shifter)
    : DriveFx(kParameters, RepeatedValues::Apply), m_knob(DriveTables::Fuzz::fuzzVol()),
      m_octave(std::move(shifter)), m_tone({ShelfTone::Kind::High, 1500.0f, 12.0f, -12.0f})
{
    start({1, 0, 2, 3, 4});
}

void fxZvexFuzzFactory::reset()
{
    m_octave.clear();
}

void fxZvexFuzzFactory::prepareRate()
{
    m_shaper.prepare();
    m_inputHighPass.design(20.0f);
    m_outputHighPass.design(60.0f);
    m_outputLowPass.design(3000.0f);
    m_octave.prepare();
    m_knob.prepare();
}

void fxZvexFuzzFactory::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        m_volume.setKnob(3, value);
        break;
    case 1:
        m_knob.setKnob(value);
        break;
    case 2:
        m_tone.setKnob(value);
        break;
    case 3:
        m_fMix = value;
        break;
    default:
        m_fOctave = value;
        break;
    }
}

// The level scales only the octave half: out 0.4, octave 0.2 and level 0.5 give 0.2 + 0.05 = 0.25.
void fxZvexFuzzFactory::blend(float* out, const float* octave, float level, unsigned n) noexcept
{
    for (unsigned i = 0; i < n; ++i)
        out[i] = static_cast<float>(0.5 * out[i] + 0.5 * (static_cast<double>(level) * octave[i]));
}

void fxZvexFuzzFactory::render(const float* in, float* out, unsigned n) noexcept
{
    // One glide of the gain spans the whole block; the pieces share it.
    DriveStages::Bands& gain = m_knob.beginBlock();
    for (unsigned done = 0; done < n; done += kPiece)
        renderPiece(in + done, out + done, std::min(kPiece, n - done), gain);
}

void fxZvexFuzzFactory::renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn,
                                   float* twinOut, unsigned n) noexcept
{
    auto& twin = static_cast<fxZvexFuzzFactory&>(twinFx);
    // Must come before the twin renders, since its shifter is fed in render().
    twin.m_octave.lagBehind();
    render(in, out, n);
    twin.render(twinIn, twinOut, n);
}

void fxZvexFuzzFactory::renderPiece(const float* in, float* out, unsigned n,
                                    DriveStages::Bands& gain) noexcept
{
    std::copy(in, in + n, m_dry); // the mix takes the untouched input, also in place
    DriveStages::Admit admit;
    DriveStages::run(in, out, n, admit, m_inputHighPass, gain);
    // blend() takes the gained signal still in out as its direct half.
    blend(out, m_octave.process(out, n), m_fOctave, n);
    m_shaper.process(out, n, [](float* x, unsigned count) { FuzzClipper::process(x, count); });
    DriveStages::run(out, out, n, m_outputHighPass, m_outputLowPass, m_tone.stage());
    // A mix of 0.25 keeps 0.75 of the dry input; the volume comes later and scales both.
    const float wet = m_fMix, keep = 1.0f - m_fMix;
    for (unsigned i = 0; i < n; ++i)
        out[i] = keep * m_dry[i] + wet * out[i];
    DriveStages::Scale trim{kTrim};
    DriveStages::run(out, out, n, m_volume, trim);
}
