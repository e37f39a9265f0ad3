/*
 * Turns an FIR kernel into its minimum-phase equivalent with single-precision FFTs in one
 * ComplexFft buffer. The kernel's spectrum becomes a log magnitude, whose inverse transform is the
 * cepstrum. Folding that onto its causal half and transforming forward yields log magnitude and
 * matching phase together, which the exponential and a last inverse FFT turn back into taps. Each
 * step overwrites the buffer that the next one reads, so their order is fixed.
 */
#include "ampkit/tonematching/MinPhaseTransform.h"

#include "platform/VectorDSP.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kPadding = 32;     // beyond lenMult: keeps the folded cepstrum from aliasing
constexpr double kFloor = 1e-12; // of the peak magnitude: zeros on the unit circle stay finite
constexpr int kMaxLog2 = 22;

// In-place complex FFT of the split arrays (unnormalised both ways).
struct ComplexFft
{
    FFTSetup setup = nullptr;
    vDSP_Length log2n = 0;
    std::vector<float> re, im;

    explicit ComplexFft(int log2)
        : setup(vDSP_create_fftsetup(static_cast<vDSP_Length>(log2), kFFTRadix2)),
          log2n(static_cast<vDSP_Length>(log2)), re(size_t{1} << log2), im(size_t{1} << log2)
    {
    }
    ~ComplexFft() { vDSP_destroy_fftsetup(setup); }
    ComplexFft(const ComplexFft&) = delete;
    ComplexFft& operator=(const ComplexFft&) = delete;

    void run(FFTDirection direction) noexcept
    {
        const DSPSplitComplex z{re.data(), im.data()};
        vDSP_fft_zip(setup, &z, 1, log2n, direction);
    }
};

// Natural logarithm of the magnitude spectrum, floored at kFloor of its peak.
void logMagnitude(ComplexFft& f) noexcept
{
    const size_t n = f.re.size();
    double peak = 0.0;
    for (size_t k = 0; k < n; ++k)
        peak = std::max(peak, std::hypot(static_cast<double>(f.re[k]), static_cast<double>(f.im[k])));
    // An all-zero kernel has peak 0; the 1e-300 then keeps the logarithm finite, at about -691.
    const double floor = std::max(peak * kFloor, 1e-300);
    for (size_t k = 0; k < n; ++k)
    {
        const double m = std::hypot(static_cast<double>(f.re[k]), static_cast<double>(f.im[k]));
        f.re[k] = static_cast<float>(std::log(std::max(m, floor)));
        f.im[k] = 0.0f;
    }
}

// Cepstrum (scaled by n) to the causal cepstrum of the minimum-phase filter, scaled to 1.
void foldCepstrum(ComplexFft& f) noexcept
{
    const size_t n = f.re.size();
    const auto scale = static_cast<float>(1.0 / static_cast<double>(n));
    for (size_t k = 0; k < n; ++k)
    {
        // Bins 0 and n / 2 are their own mirror images and keep weight 1; elsewhere the mirrored
        // half is folded onto the first, hence 2 and 0. For n = 8 the weights are 1 2 2 2 1 0 0 0.
        const float w = k == 0 || k == n / 2 ? 1.0f : k < n / 2 ? 2.0f : 0.0f;
        f.re[k] *= w * scale;
        f.im[k] = 0.0f;
    }
}

// The real part holds the log magnitude and the imaginary part the phase in radians.
void complexExp(ComplexFft& f) noexcept
{
    for (size_t k = 0; k < f.re.size(); ++k)
    {
        const double m = std::exp(static_cast<double>(f.re[k]));
        const double phase = f.im[k];
        f.re[k] = static_cast<float>(m * std::cos(phase));
        f.im[k] = static_cast<float>(m * std::sin(phase));
    }
}

// Mean tap index weighted by tap value: {1, 1} gives 0.5 samples.
double dcGroupDelayOf(const double* h, int n) noexcept
{
    double sum = 0.0, moment = 0.0;
    for (int i = 0; i < n; ++i)
    {
        sum += h[i];
        moment += i * h[i];
    }
    return sum != 0.0 ? moment / sum : 0.0;
}
} // namespace

namespace vexa
{
bool calcMinPhaseTransform(double* kernel, int kernelLen, int lenMult, bool doFinalMul, double* dcGroupDelay)
{
    if (kernel == nullptr || kernelLen < 1)
        return false;
    int log2 = 0;
    while ((1 << log2) < kernelLen)
        ++log2;
    // Adds the whole part of log2(32 lenMult): 6 for the default 2, so 2048 taps (log2 = 11) use
    // 2^17 points. A lenMult of 3 also adds 6.
    for (int m = std::max(lenMult, 1) * kPadding; m > 1; m /= 2)
        ++log2;
    if (log2 > kMaxLog2)
        return false;
    ComplexFft f(log2);
    if (f.setup == nullptr)
        return false;
    std::copy(kernel, kernel + kernelLen, f.re.begin());
    f.run(kFFTDirection_Forward);
    logMagnitude(f);
    f.run(kFFTDirection_Inverse);
    foldCepstrum(f);
    f.run(kFFTDirection_Forward);
    complexExp(f);
    f.run(kFFTDirection_Inverse);
    const double scale = doFinalMul ? 1.0 / static_cast<double>(f.re.size()) : 1.0;
    for (int i = 0; i < kernelLen; ++i)
        kernel[i] = f.re[static_cast<size_t>(i)] * scale;
    // Taken from the finished taps; their common scale cancels in the quotient.
    if (dcGroupDelay != nullptr)
        *dcGroupDelay = dcGroupDelayOf(kernel, kernelLen);
    return true;
}
} // namespace vexa
