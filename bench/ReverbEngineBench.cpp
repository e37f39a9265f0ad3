// Real-time factors (counter "rtf": seconds of 48 kHz stereo audio per CPU second) of the two
// reverb engines alone, blocks of 64, 128 and 512 frames: the spring tank (one engine takes
// both channels) and the feedback-delay network (one engine per channel, block path).
#include "dsp/LibCommon.h"
#include "fx/time/reverb/fdn/FDNReverb.h"
#include "fx/time/reverb/spring/springrevb.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr float kRate = 48000.0f;

struct StereoBlock
{
    explicit StereoBlock(int frames) : left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames))
    {
    }

    // The next input block, to be processed in place.
    float** next(PluckedStrings& strings)
    {
        const float* const* in = strings.next();
        std::copy(in[0], in[0] + left.size(), left.begin());
        std::copy(in[1], in[1] + right.size(), right.begin());
        return channels;
    }

    std::vector<float> left, right;
    float* channels[2] = {left.data(), right.data()};
};

void BM_SpringEngine(benchmark::State& state)
{
    const int block = static_cast<int>(state.range(0));
    LibCommon::sampleRate = kRate;
    springrevb engine;
    engine.onSampleRateChanged();
    PluckedStrings strings(block);
    StereoBlock buffers(block);
    for (auto _ : state)
    {
        float** x = buffers.next(strings);
        engine.process({2, block, x, x, x});
        benchmark::DoNotOptimize(x[0][block - 1]);
    }
    setRealTimeFactor(state, block / kRate);
}
BENCHMARK(BM_SpringEngine)->Arg(64)->Arg(128)->Arg(512);

void BM_FDNEngine(benchmark::State& state)
{
    const int block = static_cast<int>(state.range(0));
    LibCommon::sampleRate = kRate;
    FDNReverb left, right;
    left.setParameter(28, 1.0f);
    right.setParameter(28, 1.0f);
    PluckedStrings strings(block);
    StereoBlock buffers(block);
    for (auto _ : state)
    {
        float** x = buffers.next(strings);
        left.process_vDSP(x, x, block);
        right.process_vDSP(x + 1, x + 1, block);
        benchmark::DoNotOptimize(x[1][block - 1]);
    }
    setRealTimeFactor(state, block / kRate);
}
BENCHMARK(BM_FDNEngine)->Arg(64)->Arg(128)->Arg(512);
} // namespace
