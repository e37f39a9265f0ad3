/*
 * Turns a magnitude curve into windowed FIR coefficients. CreatFIR picks a grid size, has the
 * transform and buffers made ready, resamples the curve onto the grid, adds phase, transforms back
 * and windows the result. The transform setup and the buffers are kept between calls, so one
 * object must not run two designs at once.
 */
#include "ampkit/tonematching/FIR2Imp.h"

#include <algorithm>
#include <cmath>

FIR2Imp::~FIR2Imp()
{
    vDSP_destroy_fftsetup(m_setup);
}

// 512 below 1024 taps, else the next power of two.
int FIR2Imp::gridSize(int taps) noexcept
{
    if (taps < 1024)
        return 512;
    // 1024 taps keep a grid of 1024, while 1025 taps move to 2048.
    int g = 1024;
    while (g < taps)
        g *= 2;
    return g;
}

bool FIR2Imp::prepare(int grid)
{
    if (m_setup != nullptr && grid == m_iGrid)
        return true;
    vDSP_destroy_fftsetup(m_setup);
    int log2 = 0;
    while ((1 << log2) < 2 * grid)
        ++log2;
    m_setup = vDSP_create_fftsetup(static_cast<vDSP_Length>(log2), kFFTRadix2);
    // A failed setup records grid 0, so the next call tries again instead of taking the early
    // return.
    m_iGrid = m_setup != nullptr ? grid : 0;
    m_re.assign(static_cast<size_t>(grid), 0.0f);
    m_im.assign(static_cast<size_t>(grid), 0.0f);
    m_grid.assign(static_cast<size_t>(grid + 1), 0.0f);
    return m_setup != nullptr;
}

// Linear interpolation segment by segment onto the G + 1 grid points; grid indexes nb .. ne
// count from 1 as the method's description does.
void FIR2Imp::interpolate(int points, const float* freq, const float* mag, int grid)
{
    // The ends are pinned in a copy, so the caller's array is unchanged and the curve spans the
    // whole grid even if its last frequency is just below 1.
    m_freq.assign(freq, freq + points);
    m_freq.front() = 0.0f;
    m_freq.back() = 1.0f;
    const int npt = grid + 1;
    const int lap = grid / 25;
    std::fill(m_grid.begin(), m_grid.end(), 0.0f);
    m_grid[0] = mag[0];
    int nb = 1;
    for (int k = 0; k + 1 < points && nb <= npt; ++k)
    {
        int ne;
        if (m_freq[static_cast<size_t>(k)] == m_freq[static_cast<size_t>(k + 1)])
        {
            // A jump becomes a short ramp centred on the edge, overwriting the end of the previous
            // segment. With a grid of 512, lap is 20, so an nb of 257 becomes 247 and ne 267.
            nb = static_cast<int>(std::ceil(nb - lap / 2.0));
            ne = nb + lap;
        }
        else
            ne = static_cast<int>(std::floor(m_freq[static_cast<size_t>(k + 1)] * static_cast<float>(npt)));
        nb = std::max(nb, 1);
        ne = std::min(ne, npt);
        for (int j = nb; j <= ne; ++j)
        {
            // A one-point segment would divide zero by zero, so it takes mag[k].
            const float t = nb == ne ? 0.0f : static_cast<float>(j - nb) / static_cast<float>(ne - nb);
            m_grid[static_cast<size_t>(j - 1)] = (1.0f - t) * mag[k] + t * mag[k + 1];
        }
        nb = ne + 1;
    }
}

bool FIR2Imp::CreatFIR(int points, const float* freq, const float* mag, int taps, float* out)
{
    const int grid = gridSize(taps);
    // The limit on taps keeps n / 2 inside the arrays in the last loop: 1023 taps on a grid of 512
    // read up to index 511.
    if (points < 2 || taps < 1 || taps > 2 * grid || !prepare(grid))
        return false;
    interpolate(points, freq, mag, grid);
    // Linear phase of (taps - 1) / 2 samples; packed: realp[0] DC, imagp[0] Nyquist (taken as 0).
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < grid; ++i)
    {
        // The delay puts the impulse at the middle of the window; with zero phase it would wrap
        // around index 0 and the window would cut it down.
        const double phase = -(taps - 1) / 2.0 * pi * i / grid;
        const double h = m_grid[static_cast<size_t>(i)];
        m_re[static_cast<size_t>(i)] = static_cast<float>(h * std::cos(phase));
        m_im[static_cast<size_t>(i)] = static_cast<float>(h * std::sin(phase));
    }
    m_im[0] = 0.0f;
    const DSPSplitComplex z{m_re.data(), m_im.data()};
    vDSP_Length log2 = 0;
    while ((1 << log2) < 2 * grid)
        ++log2;
    vDSP_fft_zrip(m_setup, &z, 1, log2, kFFTDirection_Inverse);
    m_window.resize(static_cast<size_t>(taps));
    vDSP_hamm_window(m_window.data(), static_cast<vDSP_Length>(taps), 0);
    // The inverse transform is unscaled, so its 2 * grid samples are divided by their number.
    const float scale = 1.0f / static_cast<float>(2 * grid);
    for (int n = 0; n < taps; ++n)
    {
        // The real output is packed with even samples in m_re and odd ones in m_im: n = 5 reads
        // m_im[2].
        const float v = n % 2 == 0 ? m_re[static_cast<size_t>(n / 2)] : m_im[static_cast<size_t>(n / 2)];
        out[n] = v * scale * m_window[static_cast<size_t>(n)];
    }
    return true;
}
