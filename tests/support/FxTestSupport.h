#pragma once

#include "fxrun/FxRunner.h"
#include "fxrun/ScopedFloatMode.h"
#include "fxrun/SignalGenerator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

// Helpers for effect tests: drive a registry effect as the engine does, make test signals,
// measure gains and check samples.
namespace vexa::test
{
using fxrun::kSupportedRates;
using fxrun::ScopedFloatMode;
using fxrun::Signal;
using fxrun::SignalGenerator;

// A registry effect under test (see fxrun::FxRunner: MultiChannelFx with setChannels, side
// chain = input copy, four valid channel buffers) that counts the heap allocations of the
// blocks it runs.
class FxHarness : public fxrun::FxRunner
{
public:
    using FxRunner::FxRunner;

    // Processes `in` in blocks; the allocations made while the blocks ran are kept for
    // lastAllocations(). outChannels 0 collects as many output channels as `in` has.
    Signal run(const Signal& in, int blockSize, const Signal* key = nullptr, int outChannels = 0);
    std::size_t lastAllocations() const noexcept { return allocations; }

private:
    std::size_t allocations = 0;
};

// The registry's identifiers without the probe effects that test binaries register under
// "test.".
std::vector<std::string> productIds();

// Signals of several channels.
Signal both(const std::vector<float>& mono, int channels = 2);
Signal slice(const Signal& s, int from, int frames);
void append(Signal& to, const Signal& more);
Signal silence(int channels, int frames);
int frames(const Signal& s);
float peak(const Signal& s);

// Amplitude of the hz component of x[from..], by correlation with a sine and a cosine over
// the largest whole number of periods that fits.
double amplitudeAt(const std::vector<float>& x, double rate, double hz, int from = 0);
// Steady-state gain at hz of a switched-on effect: runs `seconds` of a sine of `amplitude`
// on every input channel and measures output `channel` over the second half.
double gainAt(fxrun::FxRunner& fx, double hz, int channel = 0, double seconds = 0.5, float amplitude = 0.25f,
              int blockSize = 256);
double toDb(double gain);

bool isDenormal(float v) noexcept;
// Every sample finite and not denormal; the message names the first offender.
::testing::AssertionResult isCleanAudio(const Signal& s);
// Equal sample for sample (NaN equals NaN); the message names the first difference.
::testing::AssertionResult sameSamples(const Signal& a, const Signal& b);
// Equal within `tolerance` on every sample (NaN equals NaN).
::testing::AssertionResult closeSamples(const Signal& a, const Signal& b, float tolerance);
} // namespace vexa::test
