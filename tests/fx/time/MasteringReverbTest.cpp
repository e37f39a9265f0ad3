// "mastering.Reverb" at 44.1 kHz unless said: the impulse's dry, early and tail parts, wet only
// and the meters, the modes, repeated values and rate changes, the pre-delay, power-off.
#include "fx/FxFamilyTest.h"
#include "fx/time/ReverbTestSupport.h"

#include "fx/time/reverb/fxReverbMS.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace vexa::test;
using vexa::fxrun::SignalGenerator;

class MasteringReverb : public FxFamilyTest
{
protected:
    static std::vector<float> impulse(int frames)
    {
        std::vector<float> x(static_cast<size_t>(frames), 0.0f);
        x[0] = 1.0f;
        return x;
    }

    static std::vector<float> run(fxReverbMS& fx, std::vector<float> x, int block = 128)
    {
        for (size_t done = 0; done < x.size(); done += static_cast<size_t>(block))
        {
            float* io[1] = {x.data() + done};
            fx.process({1, static_cast<int>(std::min<size_t>(static_cast<size_t>(block), x.size() - done)),
                        io, io, io});
        }
        return x;
    }

    static float meter(fxReverbMS& fx, int id)
    {
        float db = 0.0f;
        EXPECT_TRUE(fx.getRealtimeData(id, &db, sizeof db));
        return db;
    }

    static int firstNonZero(const std::vector<float>& x, int from = 0)
    {
        for (size_t i = static_cast<size_t>(from); i < x.size(); ++i)
            if (x[i] != 0.0f)
                return static_cast<int>(i);
        return -1;
    }
};

// Dry 0.5 at once, the shortest tap (43) next, the engine's tail from the shortest comb (1116):
// two early-reflection levels g1 and g2 give outputs R + g E, from which R is recovered.
TEST_F(MasteringReverb, ImpulseGivesDryEarlyThenTail)
{
    fxReverbMS fx, louder;
    reverbtest::start(fx, 44100.0f);
    reverbtest::start(louder, 44100.0f);
    louder.setParameter(2, 1.0f);
    const std::vector<float> y = run(fx, impulse(2048)), z = run(louder, impulse(2048));
    EXPECT_FLOAT_EQ(y[0], 0.5f);
    EXPECT_EQ(firstNonZero(y, 1), 43);
    const double g1 = fx.earlyGain(), g2 = louder.earlyGain();
    ASSERT_GT(g2, g1);
    int tail = -1;
    for (size_t i = 1; i < y.size() && tail < 0; ++i)
    {
        const double reverb = (g2 * y[i] - g1 * z[i]) / (g2 - g1);
        // The pass filters' single-precision rounding leaves a drift of about 1e-5; the
        // engine's first output is near 1e-2.
        if (std::fabs(reverb) > 1e-3)
            tail = static_cast<int>(i);
    }
    EXPECT_EQ(tail, 1116);
}

TEST_F(MasteringReverb, WetOnlyRemovesTheDryWhichTheMeterStillMeasures)
{
    fxReverbMS fx;
    reverbtest::start(fx, 44100.0f);
    fx.setParameter(7, 1.0f);
    meter(fx, fxReverbMS::kDryMeter);
    const std::vector<float> y = run(fx, impulse(512));
    EXPECT_EQ(y[0], 0.0f);
    EXPECT_NEAR(meter(fx, fxReverbMS::kDryMeter), 20.0 * std::log10(0.5), 1e-4);
    EXPECT_GT(meter(fx, fxReverbMS::kWetMeter), -60.0f);
}

// After silence a meter reads its finite floor, and a read starts the next peak afresh.
TEST_F(MasteringReverb, MetersReportAFloorAfterSilence)
{
    fxReverbMS fx;
    reverbtest::start(fx, 44100.0f);
    run(fx, impulse(256));
    EXPECT_GT(meter(fx, fxReverbMS::kDryMeter), -7.0f);
    run(fx, std::vector<float>(256, 0.0f));
    EXPECT_EQ(meter(fx, fxReverbMS::kDryMeter), fxReverbMS::kMeterFloorDb);
    EXPECT_EQ(fx.realtimeDataSize(12), 4);
    EXPECT_EQ(fx.realtimeDataSize(13), 4);
    EXPECT_EQ(fx.realtimeDataSize(11), 0);
    float db = 0.0f;
    EXPECT_FALSE(fx.getRealtimeData(11, &db, sizeof db));
    EXPECT_FALSE(fx.getRealtimeData(12, nullptr, sizeof db));
}

TEST_F(MasteringReverb, ModesRemapTheRoom)
{
    fxReverbMS fx;
    EXPECT_EQ(fx.mode(), 2);
    EXPECT_NEAR(fx.roomArgument(), 0.88f, 1e-6f);
    fx.setParameter(8, 0.001f);
    EXPECT_EQ(fx.mode(), 1);
    EXPECT_NEAR(fx.roomArgument(), 0.725f, 1e-6f);
    fx.setParameter(8, 0.003f);
    EXPECT_EQ(fx.getParameter(8), 0.003f);
    EXPECT_NEAR(fx.roomArgument(), 0.725f, 1e-6f);
}

// A repeated value is applied once; a rate change applies 10, 9, 3, 8 and 0 again.
TEST_F(MasteringReverb, RepeatedValuesAndRateChanges)
{
    fxReverbMS fx;
    ::testing::internal::CaptureStdout();
    fx.setParameter(8, 0.001f);
    fx.setParameter(8, 0.001f);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "fxReverbMS setParameter >> index:8, newValue:0.001000\n"
                   "kMode:0.001000, mode:2\nkMode:0.001000, mode:1\n"
                   "fxReverbMS setParameter >> index:8, newValue:0.001000\n");
    fx.setParameter(0, 0.5f);
    ::testing::internal::CaptureStdout();
    reverbtest::start(fx, 96000.0f);
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("fxReverbMS onSampleRateChanged >> 96000.000000\nkMode:0.001000, mode:1\n"),
              std::string::npos)
        << out;
    EXPECT_FLOAT_EQ(fx.preDelay().target(), 4800.0f);
}

TEST_F(MasteringReverb, PreDelayGlidesToItsTarget)
{
    fxReverbMS fx;
    reverbtest::start(fx, 44100.0f);
    EXPECT_EQ(fx.preDelay().length(), 5292);
    fx.setParameter(0, 1.0f);
    EXPECT_FLOAT_EQ(fx.preDelay().target(), 4410.0f);
    run(fx, std::vector<float>(1, 0.0f), 1);
    EXPECT_NEAR(fx.preDelay().smoothed(), 44.1f, 1e-3f);
    run(fx, std::vector<float>(4096, 0.0f));
    EXPECT_EQ(fx.preDelay().smoothed(), 4410.0f) << "the glide reaches its target";
    EXPECT_EQ(fx.getParameterText(0), L"100ms");
}

// At rest at its target the line gives the input that many samples back (none: the input),
// between two samples linearly, through every wrap and at its shortest and longest delays.
TEST_F(MasteringReverb, PreDelayAtRestInterpolatesTheDelayedInput)
{
    const std::vector<float> x = SignalGenerator::noise(12000, 13);
    for (float delay : {0.0f, 1.0f, 2.5f, 37.25f, 5287.0f, 5291.0f})
        for (int block : {3, 64, 256})
        {
            fxReverbMS::delayLine line;
            line.resize(44100.0f);
            line.setTarget(delay);
            std::vector<float> settle(8192, 0.0f);
            line.process(settle.data(), settle.data(), static_cast<int>(settle.size()));
            ASSERT_EQ(line.smoothed(), delay);
            std::vector<float> y = x;
            for (size_t done = 0; done < y.size(); done += static_cast<size_t>(block))
                line.process(y.data() + done, y.data() + done,
                             static_cast<int>(std::min(y.size() - done, static_cast<size_t>(block))));
            const auto whole = static_cast<size_t>(std::ceil(delay));
            const double newer = static_cast<double>(static_cast<float>(whole) - delay);
            for (size_t i = whole; i < y.size(); ++i)
            {
                const double older = static_cast<double>(x[i - whole]);
                const double next = static_cast<double>(x[i - whole + (newer > 0.0 ? 1 : 0)]);
                ASSERT_EQ(y[i], static_cast<float>(older * (1.0 - newer) + newer * next))
                    << "delay " << delay << " block " << block << " sample " << i;
            }
        }
}

// The scaled pass gives the plain pass's output, and beside it the input and the output times
// the gain, while gliding and at rest, through the line's wraps and in pieces that leave single
// samples.
TEST_F(MasteringReverb, PreDelayScaledPassMatchesThePlainPass)
{
    const std::vector<float> x = SignalGenerator::noise(16000, 21);
    const float gain = 0.015f;
    for (float delay : {0.0f, 1.0f, 37.25f, 2000.0f})
        for (int block : {5, 64})
        {
            fxReverbMS::delayLine plain, scaled;
            for (auto* line : {&plain, &scaled})
            {
                line->resize(44100.0f);
                line->setTarget(delay);
            }
            std::vector<float> y(x.size()), z(x.size()), copy(x.size()), product(x.size());
            for (size_t done = 0; done < x.size(); done += static_cast<size_t>(block))
            {
                if (done >= 6000 && done < 6000 + static_cast<size_t>(block))
                    for (auto* line : {&plain, &scaled})
                        line->setTarget(delay + 3.5f);
                const int n = static_cast<int>(std::min(x.size() - done, static_cast<size_t>(block)));
                plain.process(x.data() + done, y.data() + done, n);
                scaled.processScaled(x.data() + done, copy.data() + done, z.data() + done,
                                     product.data() + done, gain, n);
            }
            EXPECT_EQ(plain.smoothed(), scaled.smoothed());
            for (size_t i = 0; i < x.size(); ++i)
            {
                ASSERT_EQ(std::bit_cast<uint32_t>(z[i]), std::bit_cast<uint32_t>(y[i]))
                    << "delay " << delay << " block " << block << " sample " << i;
                ASSERT_EQ(copy[i], x[i]) << "sample " << i;
                ASSERT_EQ(std::bit_cast<uint32_t>(product[i]), std::bit_cast<uint32_t>(y[i] * gain))
                    << "sample " << i;
            }
        }
}

// The line holds 0.12 s at any rate, so 100 ms fits at 96 kHz.
TEST_F(MasteringReverb, PreDelayFitsAt96kHz)
{
    fxReverbMS fx;
    reverbtest::start(fx, 96000.0f);
    EXPECT_EQ(fx.preDelay().length(), 11520);
    fx.setParameter(0, 1.0f);
    EXPECT_FLOAT_EQ(fx.preDelay().target(), 9600.0f);
    fx.setParameter(2, 1.0f);
    fx.setParameter(4, 0.0f);
    run(fx, std::vector<float>(16384, 0.0f));
    const std::vector<float> y = run(fx, impulse(12000));
    EXPECT_EQ(firstNonZero(y), 9600 + 43);
}

// The default 22000 Hz low-pass lies above half of 32 kHz: it is kept below, and stays stable.
TEST_F(MasteringReverb, PassFiltersStayBelowHalfTheRate)
{
    fxReverbMS fx;
    reverbtest::start(fx, 32000.0f);
    fx.setParameter(7, 1.0f);
    std::vector<float> x(32000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.5f * std::sin(0.05f * static_cast<float>(i)) + (i % 97 == 0 ? 0.5f : 0.0f);
    const std::vector<float> y = run(fx, x);
    EXPECT_TRUE(isCleanAudio({y}));
    EXPECT_LT(peak({y}), 4.0f);
}

TEST_F(MasteringReverb, FilterTextsInHertz)
{
    fxReverbMS fx;
    EXPECT_EQ(fx.getParameterText(9), L"22Hz");
    EXPECT_EQ(fx.getParameterText(10), L"22000Hz");
    EXPECT_EQ(fx.getParameterText(2), L"-0.1dB");
    EXPECT_EQ(fx.getParameterText(4), L"50%");
    EXPECT_EQ(fx.getParameterText(14), L"");
    EXPECT_EQ(fx.getParameter(14), 0.0f);
}

TEST_F(MasteringReverb, PowerOffStopsTheTailAtOnce)
{
    fxReverbMS fx;
    reverbtest::start(fx, 44100.0f);
    fxReverbMS ringing;
    reverbtest::start(ringing, 44100.0f);
    run(fx, impulse(4096));
    run(ringing, impulse(4096));
    fx.powerOn(false);
    fx.powerOn(true);
    EXPECT_GT(peak({run(ringing, std::vector<float>(4096, 0.0f))}), 1e-3f);
    // The engine's loop filters keep their last values, which die away from far below.
    EXPECT_LT(peak({run(fx, std::vector<float>(4096, 0.0f))}), 1e-8f);
}
// A pass filter redesigned mid-stream carries its state over: a cutoff moved a little changes
// the output a little from that block on, in either form (a restarted filter jumps).
TEST_F(MasteringReverb, PassFilterChangedMidStreamKeepsItsState)
{
    const std::vector<float> x = SignalGenerator::noise(8192, 3);
    for (bool plainForms : {false, true})
        for (auto [index, from, to] : {std::tuple{10, 8000.0f, 7990.0f}, std::tuple{9, 22.0f, 22.2f}})
        {
            fxReverbMS changed, kept;
            for (fxReverbMS* fx : {&changed, &kept})
            {
                if (plainForms)
                    fx->keepPlainForms();
                reverbtest::start(*fx, 44100.0f);
                fx->setParameter(index, from);
                run(*fx, std::vector<float>(x.begin(), x.begin() + 4096));
            }
            changed.setParameter(index, to);
            const std::vector<float> rest(x.begin() + 4096, x.end());
            const std::vector<float> a = run(changed, rest), b = run(kept, rest);
            const std::string what =
                "parameter " + std::to_string(index) + (plainForms ? ", plain" : ", fused");
            EXPECT_NE(a, b) << what;
            EXPECT_LT(reverbtest::largestDifferenceOfPeak({a}, {b}), 0.02) << what;
        }
}

// The mix's fused form against the plain one in each mode, the wet-only mix among them. The pass
// filters (Q 3, the high-pass at 22 Hz with its poles within 1e-3 of the unit circle) amplify
// any change of rounding about a thousandfold.
// The mix runs its high-pass some frames behind its low-pass and hands both states from block to
// block: short blocks and blocks around that lag give the bits of long ones, in either form.
TEST_F(MasteringReverb, MixTheSameInAnyBlocks)
{
    const std::vector<float> x = SignalGenerator::noise(3000, 7);
    for (bool plainForms : {false, true})
    {
        const auto render = [&](int block)
        {
            fxReverbMS fx;
            if (plainForms)
                fx.keepPlainForms();
            reverbtest::start(fx, 44100.0f);
            return run(fx, x, block);
        };
        const std::vector<float> whole = render(256);
        for (int block : {1, 3, 4, 5, 37})
            EXPECT_EQ(render(block), whole) << "plain " << plainForms << ", blocks of " << block;
    }
}

TEST_F(MasteringReverb, FusedMixKeepsWithinRoundingOfThePlainOne)
{
    if (!vexa::vec::fusedForms())
        GTEST_SKIP() << "no fused multiply-adds here";
    const std::vector<float> x = SignalGenerator::noise(44100, 5);
    double largest = 0.0;
    for (float mode : {0.0f, 0.001f, 0.002f})
        for (int block : {37, 128, 512})
        {
            fxReverbMS fused, plain;
            plain.keepPlainForms();
            for (fxReverbMS* fx : {&fused, &plain})
            {
                reverbtest::start(*fx, 44100.0f);
                fx->setParameter(8, mode);
                fx->setParameter(7, block == 512 ? 1.0f : 0.0f);
            }
            const double difference =
                reverbtest::largestDifferenceOfPeak({run(fused, x, block)}, {run(plain, x, block)});
            EXPECT_LE(difference, 2e-3) << "mode " << mode << ", blocks of " << block;
            EXPECT_NEAR(meter(fused, fxReverbMS::kWetMeter), meter(plain, fxReverbMS::kWetMeter), 0.02f);
            largest = std::max(largest, difference);
        }
    RecordProperty("largestDifferenceOfPeak", testing::PrintToString(largest));
}
} // namespace

// The fused mix flushes its output as the output guard does and leaves what is not finite to
// the guard: subnormal output becomes 0, and after a NaN and an infinity every sample is 0 or
// normal, alone and as a stereo pair, in either form (blocks that leave single frames).
TEST_F(MasteringReverb, OutputGuardedAloneAndAsAPair)
{
    std::vector<float> x(600, 1e-40f);
    x[300] = std::numeric_limits<float>::quiet_NaN();
    x[301] = std::numeric_limits<float>::infinity();
    const auto dryOnly = [](auto& fx)
    {
        fx.setParameter(4, 1.0f);
        fx.setParameter(5, 0.0f);
    };
    const auto expectGuarded = [](const std::vector<float>& out, const std::string& what)
    {
        EXPECT_TRUE(isCleanAudio({out})) << what;
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(out[static_cast<size_t>(i)]), 0u) << what << ", sample " << i;
    };
    for (bool plainForms : {false, true})
    {
        fxReverbMS fx;
        if (plainForms)
            fx.keepPlainForms();
        reverbtest::start(fx, 44100.0f);
        dryOnly(fx);
        expectGuarded(run(fx, x, 37), plainForms ? "plain" : "fused");
    }
    auto pair = started("mastering.Reverb", 44100.0f, 2);
    dryOnly(pair->fx());
    const Signal out = pair->process(both(x), 37);
    for (const auto& channel : out)
        expectGuarded(channel, "pair");
}
