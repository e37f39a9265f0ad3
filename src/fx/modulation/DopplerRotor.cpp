/*
 * Renders a turning source as the average of two delay-line reads. Each frame advances one shared
 * angle, whose cosine and sine add to two running delays. For each line, positions() derives slots
 * and weights from the write index before tap() writes the input and moves that index, so the two
 * calls cannot be swapped. resize() must have given the lines a length before run() is called.
 */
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

// Reads has room for kMaxPiece frames.
static_assert(ModulationBlock::kPiece <= DopplerRotor::kMaxPiece);

void DopplerRotor::resize(float fs)
{
    // 48000 Hz gives 4800 slots; the minimum of two leaves interpolation a neighbour.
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

void DopplerRotor::positions(const Line& line, const float* delay, Reads& reads, int n) const noexcept
{
    const int length = lineLength;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        int w = line.writeIndex + static_cast<int>(i);
        w -= w >= length ? length : 0;
        // w - d lies between j = w - whole - 1 and j + 1, at 1 - frac from j.
        const int whole = static_cast<int>(delay[i]);
        reads.weight[i] = 1.0f - (delay[i] - static_cast<float>(whole));
        // With length 4800, w 10 and a delay of 20.25, j is -11 and wraps to 4789; the weight of
        // 0.75 places the read three quarters of the way to slot 4790.
        int j = w - whole - 1;
        j += j < 0 ? length : 0;
        reads.from[i] = j;
        reads.next[i] = j + 1 >= length ? 0 : j + 1;
    }
}

void DopplerRotor::tap(Line& line, const Reads& reads, const float* x, float* out, int n) noexcept
{
    float* samples = line.samples.data();
    int w = line.writeIndex;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        // Written before the read because a delay of 0 puts full weight on the frame's own slot.
        samples[w] = ChorusLine::admit(x[i]);
        w = w + 1 == lineLength ? 0 : w + 1;
        const double f = reads.weight[i];
        out[i] = static_cast<float>((1.0 - f) * samples[reads.from[i]] + f * samples[reads.next[i]]);
    }
    line.writeIndex = w;
}

// The delays are running sums: rate changes in mid-turn and rounding move them, so they are
// kept inside the line, where every read stays.
void DopplerRotor::run(const float* in, float* taps, int n, float rate, float fs) noexcept
{
    // The change in delay per sample: 1 Hz gives a rim speed of 1.131 m/s and a ratio of about
    // 0.00328.
    const auto doppler = static_cast<float>(static_cast<double>(rate * kRimPerHz) / kSpeedOfSound);
    const float step = rate * LibCommon::twoPi / fs;
    std::array<float, ModulationBlock::kPiece> c, s;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        phase += step;
        // One subtraction suffices for steps shorter than a turn; a negative phase restarts at 0
        // below.
        if (phase >= LibCommon::twoPi)
            phase -= LibCommon::twoPi;
        if (!(phase >= 0.0f && phase < LibCommon::twoPi)) // a rate that is not finite
            phase = 0.0f;
        c[i] = phase;
        // The cosine of the angle less a quarter turn is its sine.
        s[i] = phase - kQuarterTurn;
    }
    ChorusCosine::cosines(c.data(), c.data(), n);
    ChorusCosine::cosines(s.data(), s.data(), n);
    // Each delay within 0 .. length - 1, where every read stays inside the line.
    const float longest = static_cast<float>(lineLength - 1);
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        // With 0 as its first argument, std::max also turns a NaN sum into 0.
        delays.a = std::min(std::max(0.0f, delays.a + c[i] * doppler), longest);
        delays.b = std::min(std::max(0.0f, delays.b + s[i] * doppler), longest);
        c[i] = delays.a;
        s[i] = delays.b;
    }
    Reads reads;
    std::array<float, ModulationBlock::kPiece> b;
    positions(lines[0], c.data(), reads, n);
    tap(lines[0], reads, in, taps, n);
    positions(lines[1], s.data(), reads, n);
    // The input is read again here after taps has been written, so the two buffers must not
    // overlap.
    tap(lines[1], reads, in, b.data(), n);
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        taps[i] = 0.5f * (taps[i] + b[i]);
}
