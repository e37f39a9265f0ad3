/*
 * Derives two lower octaves from the first channel and mixes them with the direct signal. For each
 * piece the divider fills its own buffers, the tapers set the levels, and the divider's mix writes
 * the output, so its calls depend on their order.
 */
#include "fx/modulation/FxOctave.h"

#include "fx/modulation/ModulationBlock.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.6f}, {0.6f}};
} // namespace

FxOctave::FxOctave()
{
    defineParameters(kParameters);
    // The types are set before onSampleRateChanged replays the knobs into the tapers.
    for (Taper* t : {&directLevel, &octaveOneLevel, &octaveTwoLevel})
        t->setType(3);
    onSampleRateChanged();
}

void FxOctave::onSampleRateChanged()
{
    octaves.setup();
    reapplyParameters({2, 0, 1});
}

void FxOctave::applyParameter(int index, float value)
{
    // The table follows the parameter order, not that of the members. The index is used unchecked
    // and must be 0 .. 2.
    Taper* levels[] = {&octaveTwoLevel, &directLevel, &octaveOneLevel};
    levels[index]->setKnob(value);
}

void FxOctave::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iChannels < 1)
        return;
    ModulationBlock::forEachPiece(p.iFrames,
                                  [&](int from, int n)
                                  {
                                      const float* x = p.in[0] + from;
                                      const auto count = static_cast<unsigned>(n);
                                      octaves.divide(x, n, true);
                                      float* one = octaves.octaveOne();
                                      float* two = octaves.octaveTwo();
                                      // Each octave gets its level before the sum below, which
                                      // puts both into the first buffer, where they can no longer
                                      // be weighted apart.
                                      octaveOneLevel.process(one, one, count);
                                      octaveTwoLevel.process(two, two, count);
                                      for (int j = 0; j < n; ++j)
                                          one[j] += two[j];
                                      octaves.band(x, n);
                                      // The direct buffer has to be filled before the mix.
                                      directLevel.process(x, octaves.direct(), count);
                                      octaves.mix(p.out[0] + from, n);
                                  });
    ModulationBlock::finish(p, 1);
}
