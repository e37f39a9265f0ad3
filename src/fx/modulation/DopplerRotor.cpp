#include "fx/modulation/DopplerRotor.h"

#include "dsp/LibCommon.h"
#include "fx/modulation/ChorusCosine.h"
#include "fx/modulation/ChorusLine.h"
#include "fx/modulation/ModulationBlock.h"

#include <algorithm>
#include <array>

namespace
{
constexpr float kRimPerHz = LibCommon::twoPi * 0.18f; // metres per turn
constexpr double kSpeedOfSound = 345.12;
constexpr float kQuarterTurn = 1.5707964f;
} // namespace

void DopplerRotor::resize(float fs)
{
    const auto n = std::max(2, static_cast<int>(0.1 * static_cast<double>(fs)));
    for (Line& line : lines)
    {
        if (static_cast<int>(line.samples.size()) != n)
            line.samples.assign(static_cast<size_t>(n), 0.0f);
        line.writeIndex = 0;
    }
    lineLength = n;
}

void DopplerRotor::clear() noexcept
{
    for (Line& line : lines)
        std::fill(line.samples.begin(), line.samples.end(), 0.0f);
}

float DopplerRotor::tap(Line& line, float d, float x) noexcept
{
    const int n = lineLength;
    float p = static_cast<float>(line.writeIndex) - d;
    if (p < 0.0f)
        p += static_cast<float>(n);
    int j = static_cast<int>(p);
    const float f = p - static_cast<float>(j);
    j -= j >= n ? n : 0; // a tiny negative p rounds up to the length
    const int next = j + 1 >= n ? 0 : j + 1;
    line.samples[static_cast<size_t>(line.writeIndex)] = ChorusLine::admit(x);
    if (++line.writeIndex == n)
        line.writeIndex = 0;
    const double a = line.samples[static_cast<size_t>(j)], b = line.samples[static_cast<size_t>(next)];
    return static_cast<float>((1.0 - f) * a + f * b);
}

// The delays are running sums: rate changes in mid-turn and rounding move them, so they are
// kept inside the line, where every read stays.
void DopplerRotor::run(const float* in, float* taps, int n, float rate, float fs) noexcept
{
    const auto doppler = static_cast<float>(static_cast<double>(rate * kRimPerHz) / kSpeedOfSound);
    const float step = rate * LibCommon::twoPi / fs;
    std::array<float, ModulationBlock::kPiece> c, s;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        phase += step;
        if (phase >= LibCommon::twoPi)
            phase -= LibCommon::twoPi;
        if (!(phase >= 0.0f && phase < LibCommon::twoPi)) // a rate that is not finite
            phase = 0.0f;
        c[i] = phase;
        s[i] = phase - kQuarterTurn;
    }
    ChorusCosine::cosines(c.data(), c.data(), n);
    ChorusCosine::cosines(s.data(), s.data(), n);
    const float longest = static_cast<float>(lineLength - 1);
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        delays.a = std::min(std::max(0.0f, delays.a + c[i] * doppler), longest);
        delays.b = std::min(std::max(0.0f, delays.b + s[i] * doppler), longest);
        const float a = tap(lines[0], delays.a, in[i]);
        const float b = tap(lines[1], delays.b, in[i]);
        taps[i] = 0.5f * (a + b);
    }
}
