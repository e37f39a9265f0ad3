#pragma once

// The twin path of a one-channel effect: a stereo wrapper runs both channel instances in one
// pass, and each channel must come out exactly as a lone instance of its own gives it, over
// blocks of changing lengths, with the settings moved while running and one channel switched
// off and on again.
#include "support/FxTestSupport.h"

#include "dsp/LibCommon.h"
#include "dsp/MultiChannelFx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace vexa::test::twin
{
// The key inputs: the effect's own input buffers, or a signal of their own.
enum class Key
{
    Inputs,
    OwnSignal
};

struct Case
{
    bool inPlace;
    Key key;
    bool randomSettings; // different per channel; otherwise the defaults
};

inline constexpr int kBlocks[] = {1, 7, 64, 127, 257, 33, 600, 128, 3, 511};
inline constexpr int kFrames = 16000;

// Noise with loud bursts and long stretches near silence, so that gates open and close.
inline std::vector<float> bursts(unsigned seed, int period)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> x(kFrames);
    for (int i = 0; i < kFrames; ++i)
        x[static_cast<size_t>(i)] = u(rng) * (i % period < period / 3 ? 0.4f : 2e-5f);
    return x;
}

inline std::unique_ptr<DSPLib::MultiChannelFx> made(const std::string& id, int channels, float rate)
{
    LibCommon::sampleRate = rate;
    auto fx = std::make_unique<DSPLib::MultiChannelFx>(id);
    fx->setChannels(channels);
    fx->setSampleRate(rate);
    return fx;
}

// Whether the wrapper's first instance takes the two-channel pass.
inline bool takesTwinPath(const std::string& id, float rate)
{
    auto fx = made(id, 2, rate);
    std::vector<float> left(64, 0.1f), right(64, -0.1f);
    float* ins[] = {left.data(), right.data()};
    return fx->instance(0)->processWithTwin(*fx->instance(1), {2, 64, ins, ins, ins});
}

namespace detail
{
// Random settings, channel 1's mirrored so that the two differ, to the pair and the lone ones.
inline void randomise(DSPLib::MultiChannelFx& pair, DSPLib::MultiChannelFx* const alone[2], unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < pair.getNumParameters(); ++i)
        {
            const float v = c == 0 ? unit(rng) : 1.0f - unit(rng) * 0.999f;
            pair.setParameter(i, v, c);
            alone[c]->setParameter(i, v);
        }
}

struct Buffers
{
    std::vector<std::vector<float>> in, out, key;
};

inline void block(DSPLib::MultiChannelFx& fx, Buffers& b, const Case& k, int from, int n)
{
    float* ins[2];
    float* outs[2];
    float* keys[2];
    for (size_t c = 0; c < b.in.size(); ++c)
    {
        ins[c] = b.in[c].data() + from;
        outs[c] = k.inPlace ? ins[c] : b.out[c].data() + from;
        keys[c] = k.key == Key::Inputs ? ins[c] : b.key[c].data() + from;
    }
    fx.process({static_cast<int32_t>(b.in.size()), n, ins, outs, keys});
}

inline const std::vector<float>& result(const Buffers& b, const Case& k, size_t c)
{
    return k.inPlace ? b.in[c] : b.out[c];
}
} // namespace detail

// Each channel of the pair against its lone instance, sample for sample.
inline ::testing::AssertionResult eachChannelAsAlone(const std::string& id, float rate, const Case& k)
{
    auto pair = made(id, 2, rate);
    std::unique_ptr<DSPLib::MultiChannelFx> lone[] = {made(id, 1, rate), made(id, 1, rate)};
    DSPLib::MultiChannelFx* const alone[] = {lone[0].get(), lone[1].get()};
    if (k.randomSettings)
        detail::randomise(*pair, alone, 7);
    for (auto* fx : {pair.get(), alone[0], alone[1]})
        fx->powerOn(true);

    const std::vector<float> in[] = {bursts(1, 3000), bursts(2, 4100)};
    const std::vector<float> key[] = {bursts(3, 2300), bursts(4, 5200)};
    const std::vector<float> silence(kFrames, 0.0f);
    detail::Buffers both{{in[0], in[1]}, {silence, silence}, {key[0], key[1]}};
    detail::Buffers one[] = {{{in[0]}, {silence}, {key[0]}}, {{in[1]}, {silence}, {key[1]}}};
    size_t n = 0;
    for (int from = 0; from < kFrames; ++n)
    {
        if (n == 20)
            detail::randomise(*pair, alone, 11);
        if (n == 30 || n == 45)
        {
            pair->instance(1)->powerOn(n == 45);
            alone[1]->powerOn(n == 45);
        }
        const int frames = std::min(kBlocks[n % std::size(kBlocks)], kFrames - from);
        detail::block(*pair, both, k, from, frames);
        for (int c = 0; c < 2; ++c)
            detail::block(*alone[c], one[c], k, from, frames);
        from += frames;
    }
    for (size_t c = 0; c < 2; ++c)
        if (auto same = sameSamples({detail::result(both, k, c)}, {detail::result(one[c], k, 0)}); !same)
            return same << " (channel " << c << ")";
    return ::testing::AssertionSuccess();
}

inline const Case kCases[] = {
    {false, Key::OwnSignal, false}, {true, Key::Inputs, false},    {false, Key::Inputs, true},
    {true, Key::OwnSignal, true},   {false, Key::OwnSignal, true},
};

// eachChannelAsAlone for every effect, rate and case.
inline void expectEachChannelAsAlone(std::span<const char* const> ids, std::initializer_list<float> rates)
{
    for (const char* id : ids)
        for (float rate : rates)
            for (const Case& k : kCases)
                EXPECT_TRUE(eachChannelAsAlone(id, rate, k))
                    << id << " at " << rate << (k.inPlace ? ", in place" : "")
                    << (k.key == Key::Inputs ? ", keyed on the inputs" : ", own key")
                    << (k.randomSettings ? ", random settings" : "");
}
} // namespace vexa::test::twin
