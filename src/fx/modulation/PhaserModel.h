#pragma once

#include "dsp/FxCommon.h"
#include "fx/modulation/ModulationBlock.h"
#include "fx/modulation/PhaserLfo.h"
#include "fx/modulation/PhaserSweep.h"

#include <array>

// Base of the phasers: the shared settings, a sweep per channel (left, right) and the block
// loops. The output is the chain alone, with no dry signal. reset() clears the stage memories
// only; the LFO counters and feedback memories run on. The one-channel models run two
// instances' chains side by side (the twin path).
class PhaserModel : public FxCommon
{
public:
    void reset() override;
    void onSampleRateChanged() override { reset(); }

    const PhaserSettings& settings() const noexcept { return sweepSettings; }
    const PhaserSweep& sweep(int channel) const noexcept { return sweeps[channel == 0 ? 0 : 1]; }

protected:
    // One channel of a block: the model, its sweep (0 left, 1 right) and the buffers.
    struct Channel
    {
        PhaserModel* model;
        int sweep;
        const float* in;
        float* out;
    };

    // The first channel only; later channels carry their input.
    void runMono(const IFxCommon::ProcessParam& p) noexcept;
    // Channel 0, and channel 1 when the block has two or more; later channels carry their input.
    // shape(settings, c, t, n) gives the LFO values t of n counters c.
    template <class Shape> void runStereo(const IFxCommon::ProcessParam& p, Shape&& shape) noexcept;

    bool hasTwinPath() const noexcept override { return false; }
    // The first channels of two one-channel instances, their chains side by side.
    void processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                          const IFxCommon::ProcessParam& theirs) noexcept override;

    // The front end on channel 0's chain input, if the model has one.
    virtual PhaserFront* frontEnd() noexcept { return nullptr; }

    // The sine LFO at each channel's own rate.
    static void sineShape(const PhaserSettings& s, const int32_t* c, float* t, int n) noexcept
    {
        PhaserLfo::sines(c, t, n, s.rate, LibCommon::sampleRate);
    }

    PhaserSettings sweepSettings;
    std::array<PhaserSweep, 2> sweeps;

private:
    static PhaserSweep& sweepOf(const Channel& c) noexcept
    {
        return c.model->sweeps[static_cast<size_t>(c.sweep)];
    }
    // The frames of one or two channels, piece by piece.
    template <class Shape>
    static void runChannels(const Channel* channels, int count, int frames, Shape&& shape) noexcept;
};

template <class Shape>
void PhaserModel::runChannels(const Channel* channels, int count, int frames, Shape&& shape) noexcept
{
    const float fs = LibCommon::sampleRate;
    for (int from = 0; from < frames; from += PhaserSweep::kPiece)
    {
        const int n = frames - from < PhaserSweep::kPiece ? frames - from : PhaserSweep::kPiece;
        float a[2][PhaserSweep::kPiece];
        PhaserSweep::Lane lanes[2];
        // Channels in step (the two of a stereo model, or twins set alike) share one sweep.
        const bool shared =
            count == 2 && sweepOf(channels[1])
                              .sweepsAs(sweepOf(channels[0]), channels[1].model->sweepSettings,
                                        channels[0].model->sweepSettings);
        for (int l = 0; l < count; ++l)
        {
            PhaserModel& m = *channels[l].model;
            PhaserSweep& sw = sweepOf(channels[l]);
            const PhaserSettings& s = m.sweepSettings;
            const float* coefficients = a[l];
            if (l == 1 && shared)
            {
                sw.followCounter(*lanes[0].sweep);
                coefficients = a[0];
            }
            else
                sw.coefficients(a[l], n, s, fs,
                                [&shape, &s](const int32_t* c, float* t, int k) noexcept
                                { shape(s, c, t, k); });
            lanes[l] = {&sw,
                        &s,
                        channels[l].in + from,
                        coefficients,
                        channels[l].out + from,
                        channels[l].sweep == 0 ? m.frontEnd() : nullptr};
        }
        PhaserSweep::run(lanes, count, n);
    }
}

template <class Shape> void PhaserModel::runStereo(const IFxCommon::ProcessParam& p, Shape&& shape) noexcept
{
    if (p.iChannels < 1)
        return;
    const int count = p.iChannels >= 2 ? 2 : 1;
    const Channel channels[2] = {{this, 0, p.in[0], p.out[0]}, {this, 1, p.in[count - 1], p.out[count - 1]}};
    runChannels(channels, count, p.iFrames, shape);
    ModulationBlock::finish(p, count);
}
