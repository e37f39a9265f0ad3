/*
 * Runs effects over multi-channel test signals and measures or checks what comes out. A Signal
 * holds one vector of samples per channel; the helpers build, cut and join such signals, and
 * gainAt() sends a sine through a runner and hands one output channel to amplitudeAt(). The checks
 * return gtest results that stop at the first bad sample, and both comparisons share
 * firstDifference(), differing only in the predicate they pass.
 */
#include "support/FxTestSupport.h"

#include "support/AllocationCounter.h"

#include "dsp/FxRegistry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vexa::test
{
Signal FxHarness::run(const Signal& in, int blockSize, const Signal* key, int outChannels)
{
    Signal out(static_cast<size_t>(outChannels > 0 ? outChannels : static_cast<int>(in.size())),
               std::vector<float>(in.empty() ? 0 : in[0].size()));
    // The output and the runner's buffers are prepared before the counter exists, so that only
    // what process() does is counted.
    reserve(blockSize);
    AllocationCounter counter;
    process(in, out, blockSize, key);
    // Frees count as well as allocations: one new and one delete inside the blocks give 2.
    allocations = counter.allocations() + counter.deallocations();
    return out;
}

std::vector<std::string> productIds()
{
    std::vector<std::string> ids = DSPLib::GetFxIds();
    // rfind with position 0 can match only at the start, so an identifier with "test." further in
    // is kept.
    std::erase_if(ids, [](const std::string& id) { return id.rfind("test.", 0) == 0; });
    return ids;
}

Signal both(const std::vector<float>& mono, int channels)
{
    return Signal(static_cast<size_t>(channels), mono);
}

Signal slice(const Signal& s, int from, int count)
{
    Signal out;
    for (const auto& channel : s)
    {
        // Both ends are clamped to the channel, so a range that runs over is shortened: from 80,
        // count 50 on 100 samples gives 20, and from 120 gives an empty channel.
        const auto begin = channel.begin() + std::clamp<std::ptrdiff_t>(from, 0, std::ssize(channel));
        const auto end = begin + std::clamp<std::ptrdiff_t>(count, 0, channel.end() - begin);
        out.emplace_back(begin, end);
    }
    return out;
}

void append(Signal& to, const Signal& more)
{
    // An empty target takes the channel count of the first piece. After that the count is fixed:
    // surplus channels of `more` are dropped, and channels it lacks stay as they are.
    if (to.empty())
        to.resize(more.size());
    for (size_t c = 0; c < to.size() && c < more.size(); ++c)
        to[c].insert(to[c].end(), more[c].begin(), more[c].end());
}

Signal silence(int channels, int count)
{
    return Signal(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(count), 0.0f));
}

int frames(const Signal& s)
{
    return s.empty() ? 0 : static_cast<int>(s[0].size());
}

float peak(const Signal& s)
{
    float p = 0.0f;
    for (const auto& channel : s)
        for (float v : channel)
            p = std::max(p, std::fabs(v));
    return p;
}

double amplitudeAt(const std::vector<float>& x, double rate, double hz, int from)
{
    const double available = static_cast<double>(std::ssize(x) - from);
    // Whole periods keep a constant offset and the unfinished last cycle from leaking into the
    // sums. For 4410 samples at 44100 Hz and 997 Hz, 99.7 periods fit, so 99 are used and n is
    // 4379.
    const double periods = std::floor(available * hz / rate);
    const auto n = static_cast<std::ptrdiff_t>(std::lround(periods * rate / hz));
    // Zero also stands for "cannot measure": less than one period available, or a start outside
    // the samples.
    if (periods < 1.0 || n <= 0 || from < 0 || from + n > std::ssize(x))
        return 0.0;
    const double step = 2.0 * std::numbers::pi * hz / rate;
    double s = 0.0;
    double c = 0.0;
    for (std::ptrdiff_t i = 0; i < n; ++i)
    {
        const double v = x[static_cast<size_t>(from + i)];
        s += v * std::sin(step * static_cast<double>(i));
        c += v * std::cos(step * static_cast<double>(i));
    }
    // A sine of amplitude A sums to about A * n / 2, split between s and c according to its phase;
    // hypot joins the two, so the phase does not matter.
    return 2.0 * std::hypot(s, c) / static_cast<double>(n);
}

double gainAt(fxrun::FxRunner& fx, double hz, int channel, double seconds, float amplitude, int blockSize)
{
    const float rate = fx.sampleRate();
    // Whole blocks, so that the block size stays the same up to the end of the measurement.
    const int n = std::max(static_cast<int>(seconds * rate) / blockSize, 1) * blockSize;
    const Signal out =
        fx.process(both(SignalGenerator::sine(rate, hz, n, amplitude), fx.channels()), blockSize);
    // The first half is left out so that the effect can settle. With the defaults at 48000 Hz, n
    // is 93 blocks of 256 = 23808, and the measurement starts at sample 11904.
    return amplitudeAt(out[static_cast<size_t>(channel)], rate, hz, n / 2) / amplitude;
}

double toDb(double gain)
{
    // Zero gain has no finite logarithm; -1000 keeps the result usable in comparisons. A gain of
    // 10 gives 20 dB.
    return gain > 0.0 ? 20.0 * std::log10(gain) : -1000.0;
}

bool isDenormal(float v) noexcept
{
    return std::fpclassify(v) == FP_SUBNORMAL;
}

::testing::AssertionResult isCleanAudio(const Signal& s)
{
    for (size_t c = 0; c < s.size(); ++c)
        for (size_t i = 0; i < s[c].size(); ++i)
        {
            const float v = s[c][i];
            // Infinity and NaN both fail isfinite, and the message then tells them apart; whatever
            // is left is a denormal.
            if (!std::isfinite(v) || isDenormal(v))
                return ::testing::AssertionFailure() << (std::isnan(v)   ? "NaN"
                                                         : std::isinf(v) ? "infinity"
                                                                         : "denormal")
                                                     << " at channel " << c << ", sample " << i << " of "
                                                     << s[c].size() << " (value " << v << ")";
        }
    return ::testing::AssertionSuccess();
}

namespace
{
::testing::AssertionResult sameShape(const Signal& a, const Signal& b)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " vs " << b.size() << " channels";
    for (size_t c = 0; c < a.size(); ++c)
        if (a[c].size() != b[c].size())
            return ::testing::AssertionFailure()
                   << "channel " << c << ": " << a[c].size() << " vs " << b[c].size() << " samples";
    return ::testing::AssertionSuccess();
}

template <class Differs>
::testing::AssertionResult firstDifference(const Signal& a, const Signal& b, Differs differs)
{
    // The shapes must agree first, since the loops index b with the bounds of a.
    if (auto shape = sameShape(a, b); !shape)
        return shape;
    for (size_t c = 0; c < a.size(); ++c)
        for (size_t i = 0; i < a[c].size(); ++i)
            if (differs(a[c][i], b[c][i]))
                return ::testing::AssertionFailure()
                       << "channel " << c << ", sample " << i << ": " << a[c][i] << " vs " << b[c][i];
    return ::testing::AssertionSuccess();
}
} // namespace

::testing::AssertionResult sameSamples(const Signal& a, const Signal& b)
{
    return firstDifference(a, b,
                           [](float x, float y) { return !(x == y || (std::isnan(x) && std::isnan(y))); });
}

::testing::AssertionResult closeSamples(const Signal& a, const Signal& b, float tolerance)
{
    // Written as a negated <=, so a NaN on one side only counts as a difference instead of
    // slipping through a plain > test.
    return firstDifference(a, b,
                           [tolerance](float x, float y)
                           { return !(std::fabs(x - y) <= tolerance || (std::isnan(x) && std::isnan(y))); });
}
} // namespace vexa::test
