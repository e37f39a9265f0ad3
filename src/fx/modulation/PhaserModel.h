#pragma once

#include "dsp/FxCommon.h"
#include "fx/modulation/ModulationBlock.h"
#include "fx/modulation/PhaserLfo.h"
#include "fx/modulation/PhaserSweep.h"

#include <array>

// Base of the phasers: the shared settings, a sweep per channel (left, right) and the block
// loops. The output is the chain alone, with no dry signal. reset() clears the stage memories
// only; the LFO counters and feedback memories run on.
class PhaserModel : public FxCommon
{
public:
    void reset() override;
    void onSampleRateChanged() override { reset(); }

    const PhaserSettings& settings() const noexcept { return sweepSettings; }
    const PhaserSweep& sweep(int channel) const noexcept { return sweeps[channel == 0 ? 0 : 1]; }

protected:
    // The first channel only; later channels carry their input.
    void runMono(const IFxCommon::ProcessParam& p) noexcept;
    // Channel 0, and channel 1 when the block has two or more; later channels carry their input.
    template <class Shape> void runStereo(const IFxCommon::ProcessParam& p, Shape&& shape) noexcept;

    static float sineAt(int32_t c, float rate) noexcept
    {
        return PhaserLfo::sine(c, rate, LibCommon::sampleRate);
    }

    PhaserSettings sweepSettings;
    std::array<PhaserSweep, 2> sweeps;
};

template <class Shape> void PhaserModel::runStereo(const IFxCommon::ProcessParam& p, Shape&& shape) noexcept
{
    if (p.iChannels < 1)
        return;
    const int channels = p.iChannels >= 2 ? 2 : 1;
    for (int c = 0; c < channels; ++c)
        sweeps[static_cast<size_t>(c)].process(p.in[c], p.out[c], p.iFrames, sweepSettings,
                                               LibCommon::sampleRate, shape);
    ModulationBlock::finish(p, channels);
}
