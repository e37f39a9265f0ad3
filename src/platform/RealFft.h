#pragma once

#include "platform/AlignedFloats.h"

#include <memory>

namespace vexa
{
// Real FFT of one power-of-two size n over FFTW (single precision), for the convolution engine.
// The plans of each size are made once per process, on first use, and shared by every instance
// (FFTW runs one plan from several threads at once); each instance owns its aligned buffers, so
// one instance is used by one thread at a time.
//
// Construction plans and allocates (control thread; the first instance of a size can take a
// while). forward and inverse allocate and lock nothing (audio thread).
class RealFft
{
public:
    // n a power of two from 2 to 2^20; throws std::bad_alloc when FFTW makes no plan.
    explicit RealFft(int n);
    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    // Makes the shared plans of size n now, so that a later construction finds them (control
    // thread, outside any lock the audio thread takes). Same sizes and errors as the constructor.
    static void prepare(int n);

    int size() const noexcept { return length; }
    // The n samples forward transforms and inverse writes.
    float* time() noexcept { return samples.data(); }

    // time() -> bins 0 .. n/2 as re[k] + i im[k] = sum_t x[t] e^(-2 pi i k t / n) (im[0] and
    // im[n/2] are 0). time() is left as it was.
    void forward(float* re, float* im) noexcept { forward(samples.data(), re, im); }
    // The same for n samples at `input`, which must be aligned as AlignedFloats' arrays are.
    void forward(const float* input, float* re, float* im) noexcept;
    // bins 0 .. n/2 (the imaginary parts of 0 and n/2 ignored) -> time() = n times the inverse
    // DFT of the Hermitian spectrum.
    void inverse(const float* re, const float* im) noexcept;

    struct Plans;

private:
    int length;
    const Plans* plans;
    AlignedFloats samples;  // n
    AlignedFloats spectrum; // n / 2 + 1 interleaved bins
};
} // namespace vexa
