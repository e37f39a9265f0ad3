#pragma once

#include "support/FxTestSupport.h"

#include "dsp/LibCommon.h"
#include "dsp/MultiChannelFx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The twin path of a one-channel effect: a two-channel wrapper runs both channel instances in
// one pass, and each channel must come out exactly as a lone instance gives it.
namespace vexa::test
{
namespace twin
{
inline std::unique_ptr<DSPLib::MultiChannelFx> make(const char* id, int channels)
{
    auto fx = std::make_unique<DSPLib::MultiChannelFx>(id);
    fx->setChannels(channels);
    fx->setSampleRate(48000.0f);
    fx->powerOn(true);
    return fx;
}

inline void process(DSPLib::MultiChannelFx& fx, std::vector<float>* in, std::vector<float>* out, int channels,
                    int from, int n)
{
    float* ins[2];
    float* outs[2];
    for (size_t c = 0; c < static_cast<size_t>(channels); ++c)
    {
        ins[c] = in[c].data() + from;
        outs[c] = out[c].data() + from;
    }
    fx.process({channels, n, ins, outs, ins});
}
} // namespace twin

// At 48 kHz, in place and not, the channels set alike and each its own: noise with loud
// bursts in blocks of varied length, one channel's settings moved and its power switched while
// running. The library's rate is left at 48 kHz.
inline void expectTwinAsLoneInstances(const char* id)
{
    LibCommon::sampleRate = 48000.0f;
    const struct
    {
        bool inPlace, alike;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto [inPlace, alike] : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << (inPlace ? "in place" : "separate buffers") << (alike ? ", alike" : ""));
        auto both = twin::make(id, 2);
        std::unique_ptr<DSPLib::MultiChannelFx> alone[] = {twin::make(id, 1), twin::make(id, 1)};
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const auto set = [&](int channel, int index, float v)
        {
            both->setParameter(index, v, channel);
            alone[channel]->setParameter(index, v);
        };
        for (int i = 0; i < both->getNumParameters(); ++i)
        {
            const float v = unit(rng);
            set(0, i, v);
            set(1, i, alike ? v : unit(rng));
        }
        constexpr int kFrames = 20000;
        std::vector<float> in[2], out[2], loneIn[2], loneOut[2];
        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < kFrames; ++i)
                in[c].push_back(0.5f * (unit(rng) - 0.5f) * (i % 4000 < 500 ? 4.0f : 1.0f));
            out[c].assign(kFrames, 0.0f);
            loneIn[c] = in[c];
            loneOut[c] = out[c];
        }
        const int blocks[] = {128, 1, 77, 64, 300, 5};
        for (int from = 0, b = 0; from < kFrames; ++b)
        {
            if (b == 40)
                for (int i = 0; i < both->getNumParameters(); ++i)
                    set(1, i, unit(rng));
            if (b == 60 || b == 90)
            {
                both->instance(0)->powerOn(b == 90);
                alone[0]->powerOn(b == 90);
            }
            const int n = std::min(blocks[b % 6], kFrames - from);
            twin::process(*both, in, inPlace ? in : out, 2, from, n);
            for (int c = 0; c < 2; ++c)
                twin::process(*alone[c], &loneIn[c], inPlace ? &loneIn[c] : &loneOut[c], 1, from, n);
            from += n;
        }
        for (size_t c = 0; c < 2; ++c)
            EXPECT_TRUE(sameSamples({inPlace ? in[c] : out[c]}, {inPlace ? loneIn[c] : loneOut[c]}))
                << "channel " << c;
        float* ins[] = {in[0].data(), in[1].data()};
        EXPECT_TRUE(both->instance(0)->processWithTwin(*both->instance(1), {2, 64, ins, ins, ins}))
            << "takes the twin path";
    }
}

// A test name from an identifier ('.' is not allowed there).
inline std::string twinTestName(const ::testing::TestParamInfo<const char*>& row)
{
    std::string name = row.param;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}
} // namespace vexa::test
