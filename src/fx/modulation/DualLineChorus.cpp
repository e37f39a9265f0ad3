/*
 * Runs each channel through its own chorus side, adds the scaled wet to the limited dry and
 * applies the model's tone stage. Parameters set targets on the first side only; its pass glides
 * towards them and the second pass copies the outcome, so the first channel must go first in every
 * piece.
 */
#include "fx/modulation/DualLineChorus.h"

#include "fx/modulation/PedalChorus.h"

DualLineChorus::DualLineChorus() = default;

void DualLineChorus::reset()
{
    for (ChorusSide& s : sides)
        s.line.clear();
}

void DualLineChorus::prepareLines() noexcept
{
    for (ChorusSide& s : sides)
    {
        s.line.clear();
        PedalChorus::setCentre(s, LibCommon::sampleRate);
    }
}

void DualLineChorus::setRate(float value) noexcept
{
    sides[0].lfo.targetRate = PedalChorus::wideRate(value);
}

void DualLineChorus::setDepth(float value) noexcept
{
    sides[0].lfo.targetDepth = PedalChorus::depth(value, LibCommon::sampleRate);
}

void DualLineChorus::pass(int s, const float* in, float* out, int n, float fs) noexcept
{
    ChorusSide& side = sides[static_cast<size_t>(s)];
    if (s == 0)
        side.run(in, wet.data(), n, LfoShape::Cosine, fs);
    else
    {
        // Copied after the left pass has glided, so the right side holds the left's end-of-piece
        // values for the whole piece.
        side.lfo.rate = sides[0].lfo.rate;
        side.lfo.depth = sides[0].lfo.depth;
        side.run(in, wet.data(), n, LfoShape::Cosine, fs, -1.0f, false);
    }
    // The side has already consumed the input, and each dry sample is read before its output is
    // stored, so out may be in.
    for (int i = 0; i < n; ++i)
        out[i] = ChorusLine::admit(in[i]) + gain * wet[static_cast<size_t>(i)];
    tone(s, out, n);
}

void DualLineChorus::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const float fs = LibCommon::sampleRate;
    const int channels = p.iChannels == 2 ? 2 : 1;
    ModulationBlock::forEachPiece(p.iFrames,
                                  [&](int from, int n)
                                  {
                                      for (int c = 0; c < channels; ++c)
                                          pass(c, p.in[c] + from, p.out[c] + from, n, fs);
                                  });
    ModulationBlock::finish(p, channels);
}
