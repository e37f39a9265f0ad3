#pragma once

#include "fx/FxFamilyTest.h"

#include "dsp/IFxCommon.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One channel of `n` frames, processed in place by an effect made directly (not through the
// registry), so that its own state can be read between blocks.
template <std::size_t n> struct DirectBlock
{
    DirectBlock()
    {
        param.iChannels = 1;
        param.iFrames = static_cast<int32_t>(n);
        param.in = param.out = io;
    }
    DirectBlock(const DirectBlock&) = delete;
    DirectBlock& operator=(const DirectBlock&) = delete;

    float samples[n] = {};
    float* io[1] = {samples};
    IFxCommon::ProcessParam param;
};

// Delays on one channel at 44.1 kHz: parameters set, glides settled over a silent pre-roll, then
// an impulse or another signal.
class DelayTest : public FxFamilyTest
{
protected:
    static constexpr float kRate = 44100.0f;
    static constexpr int kPreRoll = 1 << 17; // long enough for the slowest glide used here

    using Settings = std::initializer_list<std::pair<int, float>>;

    static std::unique_ptr<vexa::test::FxHarness>
    settled(const std::string& id, Settings settings, int channels = 1, float rate = kRate, float bpm = 0.0f)
    {
        auto fx = started(id, rate, channels);
        if (bpm > 0.0f)
            fx->fx().setBpm(bpm);
        for (const auto& [index, value] : settings)
            fx->fx().setParameter(index, value);
        fx->runSilence(kPreRoll, kBlock);
        return fx;
    }

    // The response to a unit impulse at sample 0 over `frames`, channel by channel.
    static vexa::test::Signal impulseResponse(vexa::test::FxHarness& fx, int frames, int channels = 1)
    {
        vexa::test::Signal in = vexa::test::silence(channels, frames);
        in[0][0] = 1.0f;
        return fx.process(in, kBlock);
    }

    // Index of the largest magnitude in x[from, to).
    static int loudestAt(const std::vector<float>& x, int from, int to)
    {
        int best = from;
        for (int i = from; i < to && i < static_cast<int>(x.size()); ++i)
            if (std::fabs(x[static_cast<size_t>(i)]) > std::fabs(x[static_cast<size_t>(best)]))
                best = i;
        return best;
    }

    static double sum(const std::vector<float>& x, int from, int to)
    {
        double s = 0.0;
        for (int i = from; i < to && i < static_cast<int>(x.size()); ++i)
            s += x[static_cast<size_t>(i)];
        return s;
    }
};
