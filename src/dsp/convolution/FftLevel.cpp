/*
 * Convolves blocks of N samples with filter partitions by multiplying spectra. For each block the
 * caller fills the 2N-sample window, then calls pushInput, clearSum, accumulate for the partitions
 * wanted, and finish. One time buffer is input window, scratch for setFilter and output of finish,
 * so it has to be filled again before pushInput next reads it.
 */
#include "dsp/convolution/FftLevel.h"

#include "platform/VectorKernels.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr unsigned kBinLanes = 16; // complexMacSum's multiple
}

FftLevel::FftLevel(int size, int parts)
    : n(size), count(parts),
      stride((static_cast<unsigned>(size) + 1 + kBinLanes - 1) / kBinLanes * kBinLanes), fft(2 * size)
{
    const size_t spectrum = 2 * static_cast<size_t>(stride);
    filter.resize(spectrum * static_cast<size_t>(parts));
    line.resize(spectrum * static_cast<size_t>(parts));
    sum.resize(spectrum);
}

void FftLevel::setFilter(const float* h, int taps, int offset)
{
    // The forward transform of the input is unscaled and the inverse sums 2N bins.
    const float scale = 1.0f / static_cast<float>(2 * n);
    float* t = fft.time();
    for (int p = 0; p < count; ++p)
    {
        float* spectrum = filter.data() + static_cast<size_t>(p) * 2 * stride;
        std::fill(t, t + 2 * n, 0.0f);
        const int first = offset + p * n;
        // Clamping leaves a partition past the end silent: with N = 64, offset = 64 and taps =
        // 150, partitions 0, 1 and 2 get 64, 22 and 0 taps.
        const int m = std::clamp(taps - first, 0, n);
        if (h != nullptr)
            for (int i = 0; i < m; ++i)
                t[i] = h[first + i] * scale;
        fft.forward(spectrum, spectrum + stride);
    }
    // This buffer is also the input window, so the last partition's taps must not stay in it as
    // past input.
    std::fill(t, t + 2 * n, 0.0f);
}

void FftLevel::clear() noexcept
{
    line.zero();
    sum.zero();
    std::fill(fft.time(), fft.time() + 2 * n, 0.0f);
    newest = 0;
}

void FftLevel::pushInput(const float* samples) noexcept
{
    newest = newest == 0 ? count - 1 : newest - 1;
    float* x = slot(newest);
    fft.forward(samples, x, x + stride);
}

void FftLevel::clearSum() noexcept
{
    sum.zero();
}

// Input j blocks old sits in slot newest + j (mod count): at most two runs of consecutive slots.
void FftLevel::accumulate(int first, int last, int lag) noexcept
{
    const size_t spectrum = 2 * static_cast<size_t>(stride);
    for (int p = first; p < last;)
    {
        // first >= lag keeps the dividend from going negative. With count = 4, newest = 3, lag = 1
        // and p = 1 .. 3, the runs are slot 3, then slots 0 and 1.
        const int s = (newest + p - lag) % count;
        const int run = std::min(last - p, count - s);
        vexa::vec::complexMacSum(slot(s), filter.data() + static_cast<size_t>(p) * spectrum,
                                 static_cast<unsigned>(run), sum.data(), stride);
        p += run;
    }
}

void FftLevel::finish() noexcept
{
    fft.inverse(sum.data(), sum.data() + stride);
}
