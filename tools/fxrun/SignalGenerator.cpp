/*
 * Makes mono test signals as vectors of samples, where a negative frame count gives an empty one.
 * Noise and plucks draw from a seeded generator created in each call, so equal arguments give an
 * equal signal.
 */
#include "fxrun/SignalGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vexa::fxrun
{
namespace
{
// xorshift32: fixed sequence for a seed on every platform and library version.
class Random
{
public:
    // A state of zero would stay zero under the shifts and xors, so seed 0 is replaced by a fixed
    // constant.
    explicit Random(uint32_t seed) : state(seed != 0 ? seed : 0x9E3779B9u) {}

    // Uniform in -1..1.
    float next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The upper 24 bits fit a float exactly. Scaled by 2 / 2^24 they run from -1 to just below
        // 1.
        return static_cast<float>(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    uint32_t state;
};

// Fills the string with a noise burst without DC, so the pluck does not start with an offset.
void excite(std::vector<float>& line, Random& random, float amplitude)
{
    double mean = 0.0;
    for (float& v : line)
    {
        v = random.next() * amplitude;
        mean += v;
    }
    mean /= static_cast<double>(line.size());
    for (float& v : line)
        v -= static_cast<float>(mean);
}
} // namespace

std::vector<float> SignalGenerator::sine(double rate, double hz, int frames, float amplitude, double phase)
{
    std::vector<float> out(static_cast<size_t>(std::max(frames, 0)));
    // The phase is computed from the index for each sample, so rounding errors do not add up over
    // a long signal.
    const double step = 2.0 * std::numbers::pi * hz / rate;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(amplitude * std::sin(phase + step * static_cast<double>(i)));
    return out;
}

std::vector<float> SignalGenerator::noise(int frames, uint32_t seed, float amplitude)
{
    std::vector<float> out(static_cast<size_t>(std::max(frames, 0)));
    Random random(seed);
    for (float& v : out)
        v = random.next() * amplitude;
    return out;
}

std::vector<float> SignalGenerator::impulse(int frames, int position, float amplitude)
{
    std::vector<float> out(static_cast<size_t>(std::max(frames, 0)), 0.0f);
    if (position >= 0 && position < frames)
        out[static_cast<size_t>(position)] = amplitude;
    return out;
}

std::vector<float> SignalGenerator::pluck(double rate, double hz, int frames, uint32_t seed, float amplitude,
                                          double repluckSeconds)
{
    constexpr float kDecay = 0.996f; // per period: a guitar-like sustain of a few seconds
    std::vector<float> out(static_cast<size_t>(std::max(frames, 0)));
    // The string holds one period in whole samples: 110 Hz at 44100 Hz gives 401. The minimum of 2
    // keeps the line from being empty.
    const auto period = static_cast<size_t>(std::max(2.0, std::round(rate / hz)));
    const auto repluck = static_cast<size_t>(std::max(0.0, repluckSeconds * rate));
    std::vector<float> line(period);
    Random random(seed);
    size_t pos = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (i == 0 || (repluck > 0 && i % repluck == 0))
            excite(line, random, amplitude);
        const size_t next = pos + 1 == period ? 0 : pos + 1;
        float y = line[pos];
        // Clears the tail long before it decays into denormal floats.
        if (std::fabs(y) < 1e-20f)
            y = 0.0f;
        out[i] = y;
        // Averaging neighbouring samples dulls high frequencies faster than low ones, as on a real
        // string.
        line[pos] = kDecay * 0.5f * (y + line[next]);
        pos = next;
    }
    return out;
}
} // namespace vexa::fxrun
