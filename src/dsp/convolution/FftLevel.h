#pragma once

#include "platform/AlignedFloats.h"
#include "platform/RealFft.h"

// One uniform level of the partitioned convolution: `parts` partitions of N taps, each
// transformed once with a 2N-point real FFT, and a frequency-domain delay line of the input
// spectra of the last `parts` blocks of N samples (overlap-save). Spectra are kept in split form
// (real parts, then imaginary parts, `stride` floats each).
//
// Construction and setFilter allocate and transform (control thread); the rest allocates nothing.
class FftLevel
{
public:
    // N a power of two; parts >= 1.
    FftLevel(int size, int parts);

    // Partition p takes the taps offset + p N .. of h (taps in all; zeros past its end), scaled
    // so that a forward and an inverse transform give the plain convolution.
    void setFilter(const float* h, int taps, int offset);
    void clear() noexcept;

    int size() const noexcept { return n; }
    int parts() const noexcept { return count; }
    // The 2N samples transformed by pushInput; after finish, the last N of them are the output.
    float* window() noexcept { return fft.time(); }

    // The spectrum of window() becomes the newest input of the delay line.
    void pushInput() noexcept { pushInput(window()); }
    // The same for 2N samples elsewhere (aligned as AlignedFloats' arrays are).
    void pushInput(const float* samples) noexcept;
    // acc = 0.
    void clearSum() noexcept;
    // acc += partition p's spectrum times the input spectrum p - lag blocks older than the
    // newest, for p in first .. last - 1 (first >= lag).
    void accumulate(int first, int last, int lag) noexcept;
    // The accumulated spectrum back to the time domain: the output block is window() + N.
    void finish() noexcept;

private:
    float* slot(int i) noexcept { return line.data() + static_cast<size_t>(i) * 2 * stride; }

    int n;
    int count;
    unsigned stride; // bins N + 1, padded to whole vectors
    int newest = 0;  // delay-line slot of the newest input; older ones follow, wrapping
    vexa::RealFft fft;
    vexa::AlignedFloats filter; // count spectra
    vexa::AlignedFloats line;   // count spectra, a ring
    vexa::AlignedFloats sum;    // one spectrum
};
