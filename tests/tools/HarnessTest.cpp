// The test harness itself: allocation counting, gain measurement, sample checks.
#include "support/AllocationCounter.h"
#include "support/FxTestSupport.h"

#include "dsp/FxCommon.h"
#include "dsp/FxRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>
#include <thread>

using namespace vexa::test;

namespace
{
// Keeps the compiler from eliding a new/delete pair.
void* volatile g_escape = nullptr;

// Clears its output, then copies the side chain into it: in place, a side chain that aliases the
// input would read the cleared samples.
class KeyEchoFx : public FxCommon
{
protected:
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override
    {
        std::fill_n(p.out[0], p.iFrames, 0.0f);
        std::copy_n(p.sideChain[0], p.iFrames, p.out[0]);
    }
};

void registerKeyEcho(DSPLib::FactoryMap& map)
{
    DSPLib::registerFx<KeyEchoFx>(map, "test.KeyEcho");
}

// Runs before main, so before the registry is filled.
const bool keyEchoRegistered = DSPLib::addFamilyRegistrar(registerKeyEcho);

template <class T> void newAndDelete()
{
    T* p = new T();
    g_escape = p;
    delete static_cast<T*>(g_escape);
}
} // namespace

TEST(AllocationCounter, CountsEveryFormOnItsOwnThreadOnly)
{
    struct alignas(64) Wide
    {
        float v[16];
    };
    size_t allocations = 0;
    size_t deallocations = 0;
    {
        AllocationCounter counter;
        newAndDelete<int>();
        newAndDelete<Wide>();
        float* array = new float[3];
        g_escape = array;
        delete[] static_cast<float*>(g_escape);
        g_escape = ::operator new(8, std::nothrow);
        ::operator delete(g_escape, std::nothrow);
        allocations = counter.allocations();
        deallocations = counter.deallocations();
    }
    EXPECT_EQ(allocations, 4u);
    EXPECT_EQ(deallocations, 4u);

    std::atomic<bool> go{false};
    void* other = nullptr;
    std::thread thread(
        [&]
        {
            while (!go)
                std::this_thread::yield();
            other = ::operator new(16);
        });
    AllocationCounter counter;
    go = true;
    thread.join();
    EXPECT_EQ(counter.allocations(), 0u); // another thread's allocation
    ::operator delete(other);
    EXPECT_EQ(counter.deallocations(), 1u);
}

TEST(FxHarness, MeasuresTheGainOfAnEffect)
{
    FxHarness fx("Dummy", 48000.0f);
    fx.powerOn(true, 64);
    EXPECT_NEAR(gainAt(fx, 1000.0), 1.0, 1e-4);
    EXPECT_NEAR(amplitudeAt(SignalGenerator::sine(44100, 997, 4410, 0.3f), 44100, 997), 0.3, 1e-3);
    EXPECT_LT(amplitudeAt(SignalGenerator::sine(44100, 997, 4410, 0.3f), 44100, 2000), 1e-3);
}

TEST(FxHarness, GivesRoutersFourChannelBuffersAndTheInputAsSideChain)
{
    // The splitter's default routing sends the stereo input to path B, outputs 2 and 3.
    if (DSPLib::SizeOfFx("KELTO.Splitter") == 0)
        GTEST_SKIP() << "KELTO.Splitter is not registered yet";
    FxHarness fx("KELTO.Splitter", 48000.0f);
    fx.powerOn(true, 64);
    const Signal in = {SignalGenerator::noise(256, 1), SignalGenerator::noise(256, 2)};
    const Signal out = fx.run(in, 64, nullptr, 4);
    EXPECT_TRUE(sameSamples(slice(out, 0, 256),
                            Signal{std::vector<float>(256), std::vector<float>(256), in[0], in[1]}));
    EXPECT_EQ(fx.lastAllocations(), 0u);
}

TEST(FxHarness, OneInstancePerChannelEffectsSeeOnlyTheirChannels)
{
    // Four input channels into a two-channel effect: the other pointer channels stay silent,
    // in place and not, even with the output fill that exposes unwritten samples.
    const Signal in = {SignalGenerator::noise(200, 1), SignalGenerator::noise(200, 2),
                       SignalGenerator::noise(200, 3), SignalGenerator::noise(200, 4)};
    for (bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace ? "in place" : "apart");
        FxHarness fx("Dummy", 48000.0f);
        fx.setInPlace(inPlace);
        fx.setOutputFill(std::numeric_limits<float>::quiet_NaN());
        fx.powerOn(true, 64);
        const Signal out = fx.run(in, 64, nullptr, 4);
        EXPECT_TRUE(sameSamples(out, Signal{in[0], in[1], std::vector<float>(200), std::vector<float>(200)}));
        EXPECT_EQ(fx.lastAllocations(), 0u);
    }
}

TEST(FxHarness, SideChainIsTheInputOrTheKeyAsGiven)
{
    // The gate's detector reads the side chain: a silent key closes it, a key equal to the input
    // changes nothing.
    const Signal in = both(SignalGenerator::sine(48000, 220, 9600, 0.5f));
    const Signal silentKey = silence(2, 9600);
    const auto gated = [&in](const Signal* key, bool inPlace)
    {
        FxHarness fx("vexa.noisegate", 48000.0f);
        fx.setInPlace(inPlace);
        fx.powerOn(true, 64);
        return fx.run(in, 64, key);
    };
    for (bool inPlace : {false, true})
    {
        SCOPED_TRACE(inPlace ? "in place" : "apart");
        const Signal open = gated(nullptr, inPlace);
        EXPECT_TRUE(sameSamples(gated(&in, inPlace), open));
        const Signal closed = gated(&silentKey, inPlace);
        EXPECT_GT(peak(slice(open, 4800, 4800)), 0.4f);
        EXPECT_LT(peak(slice(closed, 4800, 4800)), 0.5f * peak(slice(open, 4800, 4800)));
    }
}

TEST(FxHarness, ABlockFedBackInPlaceKeepsItsSideChain)
{
    // The runner's own output as the next input, in place: the side chain must be a copy, since
    // the effect overwrites those buffers before it reads the key. Output = the side chain.
    const std::vector<float> tone = SignalGenerator::sine(48000, 220, 64, 0.5f);
    FxHarness fx("test.KeyEcho", 48000.0f);
    fx.setInPlace(true);
    fx.powerOn(true, 64);
    const float* first[] = {tone.data(), tone.data()};
    float* const* out = fx.processBlock(first, 2, 64);
    for (int block = 0; block < 3; ++block)
    {
        const Signal before = {std::vector<float>(out[0], out[0] + 64),
                               std::vector<float>(out[1], out[1] + 64)};
        out = fx.processBlock(out, 2, 64);
        EXPECT_TRUE(sameSamples(
            Signal{std::vector<float>(out[0], out[0] + 64), std::vector<float>(out[1], out[1] + 64)},
            before));
    }
}

TEST(SampleChecks, NameTheFirstBadSample)
{
    Signal s = silence(2, 4);
    EXPECT_TRUE(isCleanAudio(s));
    s[1][2] = std::numeric_limits<float>::denorm_min();
    EXPECT_EQ(std::string(isCleanAudio(s).message()).rfind("denormal at channel 1, sample 2 of 4", 0), 0u);
    s[0][3] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(isCleanAudio(s));
    Signal t = s;
    EXPECT_TRUE(sameSamples(s, t));
    t[0][0] = 1e-6f;
    EXPECT_FALSE(sameSamples(s, t));
    EXPECT_TRUE(closeSamples(s, t, 1e-5f));
}
