// Real and complex FFTs of the platform's packed split-complex form over FFTW (single precision).
//
// Each call copies the caller's split arrays (any stride) into work buffers that the setup owns,
// runs a plan made for those buffers and writes the result back in the packed form, applying the
// platform's factor of 2 to the forward real transform. Execution allocates nothing; the work
// buffers make a setup usable by one thread at a time.

#include "platform/VectorDSP.h"

#include "platform/FftwPlanner.h"

#include <fftw3.h>

#include <memory>
#include <mutex>
#include <new>
#include <vector>

std::mutex& vexa::platform::fftwPlannerMutex() noexcept
{
    static std::mutex m;
    return m;
}

namespace
{
using vexa::platform::fftwPlannerMutex;

// Sizes above 2^24 points are refused (plans and work buffers stay modest).
constexpr vDSP_Length kMaxLog2n = 24;

struct FftwFree
{
    void operator()(void* p) const noexcept { fftwf_free(p); }
};

// Plans for one size 2^j.
struct SizePlans
{
    fftwf_plan r2c = nullptr;     // real -> spectrum (j >= 1)
    fftwf_plan c2r = nullptr;     // spectrum -> real, unnormalised (j >= 1)
    fftwf_plan forward = nullptr; // complex, spectrum -> bins (out of place: FFTW's in-place plans
    fftwf_plan inverse = nullptr; // may allocate while executing); inverse unnormalised
};
} // namespace

struct OpaqueFFTSetup
{
    vDSP_Length log2n = 0;
    std::unique_ptr<float, FftwFree> real;             // 2^log2n samples
    std::unique_ptr<fftwf_complex, FftwFree> spectrum; // 2^log2n + 1 bins
    std::unique_ptr<fftwf_complex, FftwFree> bins;     // 2^log2n, the complex transforms' output
    std::vector<SizePlans> plans;                      // index j: size 2^j

    ~OpaqueFFTSetup()
    {
        std::lock_guard<std::mutex> lock(fftwPlannerMutex());
        for (const SizePlans& p : plans)
            for (fftwf_plan q : {p.r2c, p.c2r, p.forward, p.inverse})
                if (q)
                    fftwf_destroy_plan(q);
    }
};

namespace
{
bool makePlans(OpaqueFFTSetup& s)
{
    float* x = s.real.get();
    fftwf_complex* c = s.spectrum.get();
    fftwf_complex* b = s.bins.get();
    std::lock_guard<std::mutex> lock(fftwPlannerMutex());
    for (vDSP_Length j = 0; j <= s.log2n; ++j)
    {
        const int n = 1 << j;
        SizePlans& p = s.plans.emplace_back();
        p.forward = fftwf_plan_dft_1d(n, c, b, FFTW_FORWARD, FFTW_ESTIMATE);
        p.inverse = fftwf_plan_dft_1d(n, c, b, FFTW_BACKWARD, FFTW_ESTIMATE);
        if (!p.forward || !p.inverse)
            return false;
        if (j == 0)
            continue;
        p.r2c = fftwf_plan_dft_r2c_1d(n, x, c, FFTW_ESTIMATE);
        p.c2r = fftwf_plan_dft_c2r_1d(n, c, x, FFTW_ESTIMATE);
        if (!p.r2c || !p.c2r)
            return false;
    }
    return true;
}

inline float& at(float* p, vDSP_Stride s, size_t k) noexcept
{
    return p[static_cast<vDSP_Stride>(k) * s];
}

// x[2k] + i x[2k+1] = realp[k] + i imagp[k]; then 2 X[k] back in packed form.
void realForward(OpaqueFFTSetup& s, const DSPSplitComplex& z, vDSP_Stride IC, vDSP_Length log2n) noexcept
{
    const size_t m = size_t{1} << (log2n - 1);
    float* x = s.real.get();
    fftwf_complex* c = s.spectrum.get();
    for (size_t k = 0; k < m; ++k)
    {
        x[2 * k] = at(z.realp, IC, k);
        x[2 * k + 1] = at(z.imagp, IC, k);
    }
    fftwf_execute(s.plans[log2n].r2c);
    z.realp[0] = 2.0f * c[0][0];
    z.imagp[0] = 2.0f * c[m][0];
    for (size_t k = 1; k < m; ++k)
    {
        at(z.realp, IC, k) = 2.0f * c[k][0];
        at(z.imagp, IC, k) = 2.0f * c[k][1];
    }
}

// Packed P (realp[0] DC, imagp[0] Nyquist) to y[n] = sum over all N bins of the Hermitian
// extension of P times e^(2 pi i k n / N), split as even / odd samples.
void realInverse(OpaqueFFTSetup& s, const DSPSplitComplex& z, vDSP_Stride IC, vDSP_Length log2n) noexcept
{
    const size_t m = size_t{1} << (log2n - 1);
    float* x = s.real.get();
    fftwf_complex* c = s.spectrum.get();
    c[0][0] = z.realp[0];
    c[0][1] = 0.0f;
    c[m][0] = z.imagp[0];
    c[m][1] = 0.0f;
    for (size_t k = 1; k < m; ++k)
    {
        c[k][0] = at(z.realp, IC, k);
        c[k][1] = at(z.imagp, IC, k);
    }
    fftwf_execute(s.plans[log2n].c2r);
    for (size_t k = 0; k < m; ++k)
    {
        at(z.realp, IC, k) = x[2 * k];
        at(z.imagp, IC, k) = x[2 * k + 1];
    }
}
} // namespace

FFTSetup vDSP_create_fftsetup(vDSP_Length Log2n, FFTRadix Radix) noexcept
{
    if (Radix != kFFTRadix2 || Log2n > kMaxLog2n)
        return nullptr;
    try
    {
        const size_t n = size_t{1} << Log2n;
        auto s = std::make_unique<OpaqueFFTSetup>();
        s->log2n = Log2n;
        s->real.reset(fftwf_alloc_real(n));
        s->spectrum.reset(fftwf_alloc_complex(n + 1));
        s->bins.reset(fftwf_alloc_complex(n));
        if (s->real && s->spectrum && s->bins && makePlans(*s))
            return s.release();
    }
    catch (const std::bad_alloc&)
    {
    }
    return nullptr;
}

void vDSP_destroy_fftsetup(FFTSetup Setup) noexcept
{
    delete Setup;
}

void vDSP_fft_zrip(FFTSetup Setup, const DSPSplitComplex* C, vDSP_Stride IC, vDSP_Length Log2n,
                   FFTDirection Direction) noexcept
{
    if (!Setup || Log2n < 1 || Log2n > Setup->log2n)
        return;
    if (Direction == FFT_INVERSE)
        realInverse(*Setup, *C, IC, Log2n);
    else
        realForward(*Setup, *C, IC, Log2n);
}

void vDSP_fft_zip(FFTSetup Setup, const DSPSplitComplex* C, vDSP_Stride IC, vDSP_Length Log2n,
                  FFTDirection Direction) noexcept
{
    if (!Setup || Log2n > Setup->log2n)
        return;
    const size_t n = size_t{1} << Log2n;
    fftwf_complex* c = Setup->spectrum.get();
    for (size_t k = 0; k < n; ++k)
    {
        c[k][0] = at(C->realp, IC, k);
        c[k][1] = at(C->imagp, IC, k);
    }
    const SizePlans& p = Setup->plans[Log2n];
    fftwf_execute(Direction == FFT_INVERSE ? p.inverse : p.forward);
    const fftwf_complex* b = Setup->bins.get();
    for (size_t k = 0; k < n; ++k)
    {
        at(C->realp, IC, k) = b[k][0];
        at(C->imagp, IC, k) = b[k][1];
    }
}
