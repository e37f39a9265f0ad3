/*
 * Holds twelve modules, created by id, to two rules: a non-finite parameter value leaves no trace,
 * and an input buffer apart from the output is never written. Both tests walk the same id table
 * and write the global LibCommon::sampleRate before a module is created, then set it to 44100 at
 * the end so that later tests do not inherit 48000. The first test goes through FxHarness; the
 * second calls process() itself, because it must own both buffers to compare them.
 */
#include "dsp/FxRegistry.h"
#include "dsp/LibCommon.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

const char* const kModules[] = {"vexa.preamp",
                                "vexa.crunchpreamp",
                                "vexa.glassypreamp",
                                "vexa.metalpreamp",
                                "vexa.poweramp",
                                "vexa.crunchpoweramp",
                                "vexa.glassypoweramp",
                                "vexa.metalpoweramp",
                                "vexa.transformer",
                                "vexa.tonestack",
                                "vexa.eq",
                                "vexa.peaveyeq"};

// A non-finite parameter value would stay in the filters for good: it is ignored.
TEST(AmpModules, NonFiniteParameterValuesAreIgnored)
{
    LibCommon::sampleRate = 48000.0f;
    for (const char* id : kModules)
    {
        SCOPED_TRACE(id);
        FxHarness fx(id, 48000.0f);
        fx.powerOn(true, 64);
        for (int i = 0; i < fx.fx().getNumParameters(); ++i)
        {
            const float before = fx.fx().getParameter(i);
            fx.fx().setParameter(i, std::numeric_limits<float>::quiet_NaN());
            fx.fx().setParameter(i, std::numeric_limits<float>::infinity());
            // NaN compares unequal even to itself, so a stored NaN fails here just as a stored
            // infinity does.
            EXPECT_EQ(fx.fx().getParameter(i), before) << "parameter " << i;
        }
        // The getter could still report the old value while a filter had taken the bad one, so
        // audio is run as well.
        const Signal out = fx.run(both(SignalGenerator::pluck(48000.0, 110.0, 4800, 3)), 64);
        EXPECT_TRUE(isCleanAudio(out));
        // An all-zero output is finite too; a module that had gone mute is caught only here.
        EXPECT_GT(peak(out), 0.0f);
    }
    LibCommon::sampleRate = 44100.0f;
}

// The modules work in the output buffer: an input the host keeps apart is left as it was.
TEST(AmpModules, InputBufferIsLeftAlone)
{
    LibCommon::sampleRate = 48000.0f;
    for (const char* id : kModules)
    {
        SCOPED_TRACE(id);
        std::unique_ptr<IFxCommon> fx(DSPLib::CreateFx(id));
        fx->fxOnSampleRateChanged();
        fx->powerOn(true);
        std::vector<float> silence(64, 0.0f), out(64);
        // 20 blocks of 64 frames are 1280 samples, about 27 ms at 48 kHz.
        for (int b = 0; b < 20; ++b) // past the fades, which work on the input
        {
            float* ip = silence.data();
            float* op = out.data();
            fx->process({1, 64, &ip, &op, nullptr});
        }
        std::vector<float> x = SignalGenerator::pluck(48000.0, 110.0, 64, 5);
        const std::vector<float> kept = x;
        float* ip = x.data();
        float* op = out.data();
        fx->process({1, 64, &ip, &op, nullptr});
        EXPECT_EQ(x, kept);
    }
    LibCommon::sampleRate = 44100.0f;
}
} // namespace
