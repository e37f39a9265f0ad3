/*
 * Splits each piece into a direct path and an octave path, sets their levels and mixes them into
 * channel 0. The divider owns the buffers both paths use, so processBlock borrows pointers from
 * it. Parameter changes set the two tapers and redesign the range filter.
 */
#include "fx/modulation/FxBassOctave.h"

#include "fx/modulation/ModulationBlock.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.5f}, {1.0f}};
} // namespace

FxBassOctave::FxBassOctave()
{
    defineParameters(kParameters);
    directLevel.setType(3);
    octaveLevel.setType(3);
    // Comes after the taper types, since it already sends the stored knob values through them.
    onSampleRateChanged();
}

void FxBassOctave::onSampleRateChanged()
{
    octaves.setup();
    reapplyParameters({1, 2, 0});
}

void FxBassOctave::applyParameter(int index, float value)
{
    if (index == 0)
        directLevel.setKnob(value);
    else if (index == 1)
        octaveLevel.setKnob(value);
    else if (value > 0.5f)
    {
        range.setPK(12.0f, 3500.0f, 1.0f);
        lowShelf = false;
    }
    else if (value < 0.5f)
    {
        range.setLS(12.0f, 150.0f, 1.0f);
        lowShelf = true;
    }
}

std::wstring FxBassOctave::getParameterText(int index)
{
    if (index != 2)
        return FxCommon::getParameterText(index);
    // Names the filter in force, which exactly 0.5 leaves as it was.
    return lowShelf ? L"LOW" : L"HIGH";
}

void FxBassOctave::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    // Leaves before channel 0 is read, as a block without channels has no such pointer.
    if (p.iChannels < 1)
        return;
    ModulationBlock::forEachPiece(p.iFrames,
                                  [&](int from, int n)
                                  {
                                      const float* x = p.in[0] + from;
                                      const auto count = static_cast<unsigned>(n);
                                      octaves.divide(x, n, false);
                                      float* one = octaves.octaveOne();
                                      // The octave is levelled and filtered in place, after
                                      // divide() has filled its buffer and before mix() reads it.
                                      octaveLevel.process(one, one, count);
                                      octaves.band(x, n);
                                      range.vDSP_process(one, one, count);
                                      directLevel.process(x, octaves.direct(), count);
                                      octaves.mix(p.out[0] + from, n);
                                  });
    ModulationBlock::finish(p, 1);
}
