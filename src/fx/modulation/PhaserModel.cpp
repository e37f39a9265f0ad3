/*
 * Clears the phaser stages and hands one channel, or the first channels of two instances, to the
 * shared block loop with the sine LFO.
 */
#include "fx/modulation/PhaserModel.h"

void PhaserModel::reset()
{
    for (PhaserSweep& s : sweeps)
        s.clearStages();
}

void PhaserModel::runMono(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iChannels < 1)
        return;
    const Channel channel{this, 0, p.in[0], p.out[0]};
    runChannels(&channel, 1, p.iFrames, sineShape);
    ModulationBlock::finish(p, 1);
}

void PhaserModel::processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                                   const IFxCommon::ProcessParam& theirs) noexcept
{
    auto& other = static_cast<PhaserModel&>(twin);
    const Channel channels[2] = {{this, 0, mine.in[0], mine.out[0]},
                                 {&other, 0, theirs.in[0], theirs.out[0]}};
    // Both instances run for the frame count of mine, so the buffers of theirs must hold at least
    // as many.
    runChannels(channels, 2, mine.iFrames, sineShape);
    ModulationBlock::finish(mine, 1);
    ModulationBlock::finish(theirs, 1);
}
