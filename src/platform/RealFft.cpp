#include "platform/RealFft.h"

#include "platform/FftwPlanner.h"

#include <fftw3.h>

#include <map>
#include <new>

namespace vexa
{
struct RealFft::Plans
{
    fftwf_plan r2c = nullptr;
    fftwf_plan c2r = nullptr;
};

namespace
{
constexpr int kMaxLength = 1 << 20;
// Measured plans are up to twice as fast as estimated ones at the engine's sizes; the limit
// bounds the one-off planning time of each size.
constexpr double kPlanningSeconds = 0.25;

// Plans live until the process ends: every instance of a size shares them.
class PlanCache
{
public:
    // The lock is made first, so it outlives the cache.
    explicit PlanCache(std::mutex& planner) : lock(planner) {}
    ~PlanCache()
    {
        std::lock_guard<std::mutex> hold(lock);
        for (auto& [n, p] : plans)
        {
            fftwf_destroy_plan(p.r2c);
            fftwf_destroy_plan(p.c2r);
        }
    }
    std::mutex& lock;
    std::map<int, RealFft::Plans> plans;
};

const RealFft::Plans* plansFor(int n)
{
    static PlanCache cacheOwner(platform::fftwPlannerMutex());
    auto& cache = cacheOwner.plans;
    std::lock_guard<std::mutex> lock(cacheOwner.lock);
    if (const auto it = cache.find(n); it != cache.end())
        return &it->second;
    // Planned on arrays of their own, aligned as every instance's buffers are (FFTW's
    // new-array execution requires the same alignment).
    AlignedFloats x(static_cast<size_t>(n)), c(static_cast<size_t>(n + 2));
    auto* bins = reinterpret_cast<fftwf_complex*>(c.data());
    fftwf_set_timelimit(kPlanningSeconds);
    RealFft::Plans p;
    p.r2c = fftwf_plan_dft_r2c_1d(n, x.data(), bins, FFTW_MEASURE);
    p.c2r = fftwf_plan_dft_c2r_1d(n, bins, x.data(), FFTW_MEASURE);
    fftwf_set_timelimit(FFTW_NO_TIMELIMIT);
    if (p.r2c == nullptr || p.c2r == nullptr)
    {
        if (p.r2c)
            fftwf_destroy_plan(p.r2c);
        if (p.c2r)
            fftwf_destroy_plan(p.c2r);
        throw std::bad_alloc();
    }
    return &cache.emplace(n, p).first->second;
}
} // namespace

void RealFft::prepare(int n)
{
    if (n < 2 || n > kMaxLength || (n & (n - 1)) != 0)
        throw std::bad_alloc();
    plansFor(n);
}

RealFft::RealFft(int n) : length(n), plans(nullptr)
{
    prepare(n);
    plans = plansFor(n);
    samples.resize(static_cast<size_t>(n));
    spectrum.resize(static_cast<size_t>(n + 2));
}

RealFft::~RealFft() = default;

void RealFft::forward(const float* input, float* re, float* im) noexcept
{
    auto* bins = reinterpret_cast<fftwf_complex*>(spectrum.data());
    // An out-of-place r2c plan leaves its input as it was.
    fftwf_execute_dft_r2c(plans->r2c, const_cast<float*>(input), bins);
    const int half = length / 2;
    for (int k = 0; k <= half; ++k)
    {
        re[k] = bins[k][0];
        im[k] = bins[k][1];
    }
}

void RealFft::inverse(const float* re, const float* im) noexcept
{
    auto* bins = reinterpret_cast<fftwf_complex*>(spectrum.data());
    const int half = length / 2;
    for (int k = 0; k <= half; ++k)
    {
        bins[k][0] = re[k];
        bins[k][1] = im[k];
    }
    bins[0][1] = 0.0f;
    bins[half][1] = 0.0f;
    // The c2r plan may overwrite its input: the spectrum is scratch.
    fftwf_execute_dft_c2r(plans->c2r, bins, samples.data());
}
} // namespace vexa
