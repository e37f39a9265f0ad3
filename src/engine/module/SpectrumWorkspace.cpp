/*
 * Turns a block of samples into a power spectrum in decibels: window, real transform, scaling,
 * squared magnitudes, then logarithm. The tables and scratch buffers are shared by all callers, so
 * compute holds the mutex from preparing them until the result is written. They are rebuilt only
 * when the transform length changes.
 */
#include "engine/module/SpectrumWorkspace.h"

#include <cmath>
#include <limits>

namespace cv::vexa
{
namespace
{
// Tests the next power before stepping up: 600 passes 512 and stops at 1024, giving 9. Anything
// below 2 gives 0.
int log2Floor(int n) noexcept
{
    int log2n = 0;
    while ((2 << log2n) <= n)
        ++log2n;
    return log2n;
}
} // namespace

SpectrumWorkspace& SpectrumWorkspace::shared()
{
    static SpectrumWorkspace workspace;
    return workspace;
}

SpectrumWorkspace::~SpectrumWorkspace()
{
    vDSP_destroy_fftsetup(setup);
}

int SpectrumWorkspace::binCount(int n) noexcept
{
    // 600 samples give a transform of 512 and 256 bins; fewer than 2 samples give none.
    return n >= 2 ? (1 << log2Floor(n)) / 2 : 0;
}

void SpectrumWorkspace::prepare(int length, int log2n)
{
    if (length == preparedLength && setup != nullptr)
        return;
    vDSP_destroy_fftsetup(setup);
    setup = vDSP_create_fftsetup(static_cast<vDSP_Length>(log2n), kFFTRadix2);
    realp.assign(static_cast<size_t>(length / 2), 0.0f);
    imagp.assign(static_cast<size_t>(length / 2), 0.0f);
    window.assign(static_cast<size_t>(length), 0.0f);
    windowed.assign(static_cast<size_t>(length), 0.0f);
    vDSP_hann_window(window.data(), static_cast<vDSP_Length>(length), vDSP_HANN_DENORM);
    preparedLength = length;
}

bool SpectrumWorkspace::compute(const AutoBuffer& samples, AutoBuffer& dst)
{
    const int bins = binCount(samples.length);
    if (bins == 0)
        return false;
    const int log2n = log2Floor(samples.length);
    const int m = 1 << log2n;
    std::lock_guard<std::mutex> guard(mutex);
    prepare(m, log2n);
    if (setup == nullptr)
        return false;
    vDSP_vmul(samples.data, 1, window.data(), 1, windowed.data(), 1, static_cast<vDSP_Length>(m));
    DSPSplitComplex split{realp.data(), imagp.data()};
    vDSP_ctoz(reinterpret_cast<const DSPComplex*>(windowed.data()), 2, &split, 1,
              static_cast<vDSP_Length>(bins));
    vDSP_fft_zrip(setup, &split, 1, static_cast<vDSP_Length>(log2n), kFFTDirection_Forward);
    // The packed real transform returns twice the mathematical values, hence the 2 beside the
    // length.
    const float scale = 1.0f / (2.0f * static_cast<float>(m));
    vDSP_vsmul(realp.data(), 1, &scale, realp.data(), 1, static_cast<vDSP_Length>(bins));
    vDSP_vsmul(imagp.data(), 1, &scale, imagp.data(), 1, static_cast<vDSP_Length>(bins));
    float* out = dst.resizeTo(bins);
    // Bin 0 packs the constant part as real and the Nyquist part as imaginary, so its power is the
    // sum of both.
    vDSP_zvmags(&split, 1, out, 1, static_cast<vDSP_Length>(bins));
    const float reference = 1.0f;
    vDSP_vdbcon(out, 1, &reference, out, 1, static_cast<vDSP_Length>(bins), 0);
    // A silent bin reads as the most negative float, never minus infinity.
    for (int k = 0; k < bins; ++k)
        if (!std::isfinite(out[k]))
            out[k] = std::numeric_limits<float>::lowest();
    return true;
}
} // namespace cv::vexa
