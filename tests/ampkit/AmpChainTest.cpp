/*
 * Sends one second of a plucked string through four registry effects in series, at each supported
 * rate, and checks that the result is clean, audible and bounded. Each stage processes the whole
 * signal before the next is created, so a failed check names the stage that spoiled it.
 */
#include "dsp/LibCommon.h"
#include "support/FxTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace vexa::test;

// A custom amplifier's chain built from the registry, as a module chain runs it.
TEST(AmpChain, PluckedStringThroughPreampTonestackPowerampTransformer)
{
    const std::vector<std::string> chain = {"vexa.preamp", "vexa.tonestack", "vexa.poweramp",
                                            "vexa.transformer"};
    for (float rate : kSupportedRates)
    {
        SCOPED_TRACE(::testing::Message() << rate << " Hz");
        Signal signal = both(SignalGenerator::pluck(rate, 110.0, static_cast<int>(rate), 7, 0.5f));
        for (const std::string& id : chain)
        {
            FxHarness fx(id, rate);
            fx.powerOn(true, 128);
            signal = fx.run(signal, 128);
            ASSERT_TRUE(isCleanAudio(signal)) << id;
        }
        // The second half of the second, samples 22050 to 44099 at 44100 Hz: the decaying string
        // must still be heard there.
        const Signal tail = slice(signal, static_cast<int>(rate) / 2, static_cast<int>(rate) / 2);
        EXPECT_GT(peak(signal), 0.01f);
        EXPECT_GT(peak(tail), 1e-4f);
        EXPECT_LT(peak(signal), 10.0f);
    }
    LibCommon::sampleRate = 44100.0f;
}
} // namespace
