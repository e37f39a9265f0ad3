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
    const float rate = sweepSettings.rate;
    sweeps[0].process(p.in[0], p.out[0], p.iFrames, sweepSettings, LibCommon::sampleRate,
                      [rate](int32_t c) noexcept { return sineAt(c, rate); });
    ModulationBlock::finish(p, 1);
}
