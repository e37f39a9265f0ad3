/*
 * Computes FIR taps in two stages: biquad coefficients from type, gain, Q and frequency, then a
 * shifted and windowed copy of that biquad's impulse response. SetFilterCoefLength() comes first,
 * since it sets the tap count and zeroes the taps. The other setters just store values, which
 * reach coefficients() at the next GenerateFilterParam().
 */
#include "fx/dynamics/mastering/LinearPhaseFilter.h"

#include <algorithm>
#include <array>
#include <cmath>

void LinearPhaseFilter::SetFilterCoefLength(int n)
{
    m_iTaps = std::clamp(n, 1, kResponseLength);
    m_coef.assign(static_cast<size_t>(m_iTaps), 0.0f);
}

void LinearPhaseFilter::GenerateFilterParam()
{
    GenerateBiQuadkFilterParam();
    GenerateFIRFilter();
}

void LinearPhaseFilter::GenerateBiQuadkFilterParam() noexcept
{
    // Leaves the previous biquad in place, from which GenerateFIRFilter() still builds the taps,
    // for example at a new length.
    if (m_type < Mastering::kPeakingFilter || m_type > Mastering::kHighPassFilter)
        return;
    const auto w0 = static_cast<float>(2.0 * 3.14159265358979323846 * static_cast<double>(m_fFreq));
    // A is the square root of the linear gain, 10^(dB / 40): 12 dB gives about 2. The peaking
    // filter reaches A squared at its centre.
    const auto A = static_cast<float>(std::sqrt(std::pow(10.0, static_cast<double>(m_fGain / 20.0f))));
    const auto alpha =
        static_cast<float>(std::sin(static_cast<double>(w0)) / static_cast<double>(2.0f * m_fQ));
    const double c = std::cos(static_cast<double>(w0)), a = A, al = alpha, sq = 2.0 * std::sqrt(a) * al;
    double nb0 = 0, nb1 = 0, nb2 = 0, na0 = 0, na1 = 0, na2 = 0;
    switch (m_type)
    {
    case Mastering::kPeakingFilter:
        nb0 = 1 + al * a, nb1 = -2 * c, nb2 = 1 - al * a, na0 = 1 + al / a, na1 = -2 * c, na2 = 1 - al / a;
        break;
    case Mastering::kLowShelfFilter:
        nb0 = a * ((a + 1) - (a - 1) * c + sq), nb1 = 2 * a * ((a - 1) - (a + 1) * c);
        nb2 = a * ((a + 1) - (a - 1) * c - sq), na0 = (a + 1) + (a - 1) * c + sq;
        na1 = -2 * ((a - 1) + (a + 1) * c), na2 = (a + 1) + (a - 1) * c - sq;
        break;
    case Mastering::kHighShelfFilter:
        nb0 = a * ((a + 1) + (a - 1) * c + sq), nb1 = -2 * a * ((a - 1) + (a + 1) * c);
        nb2 = a * ((a + 1) + (a - 1) * c - sq), na0 = (a + 1) - (a - 1) * c + sq;
        na1 = 2 * ((a - 1) - (a + 1) * c), na2 = (a + 1) - (a - 1) * c - sq;
        break;
    case Mastering::kLowPassFilter:
        nb0 = nb2 = (1 - c) / 2, nb1 = 1 - c, na0 = 1 + al, na1 = -2 * c, na2 = 1 - al;
        break;
    case Mastering::kHighPassFilter:
    case Mastering::kNoFilter:
        nb0 = nb2 = (1 + c) / 2, nb1 = -(1 + c), na0 = 1 + al, na1 = -2 * c, na2 = 1 - al;
        break;
    }
    b0 = static_cast<float>(nb0), b1 = static_cast<float>(nb1), b2 = static_cast<float>(nb2);
    a0 = static_cast<float>(na0), a1 = static_cast<float>(na1), a2 = static_cast<float>(na2);
}

void LinearPhaseFilter::GenerateFIRFilter()
{
    // Before a first design a0 is 0 and these quotients are not finite; the check at the end then
    // keeps the old taps.
    const float nb0 = b0 / a0, nb1 = b1 / a0, nb2 = b2 / a0, na1 = a1 / a0, na2 = a2 / a0;
    std::array<float, kResponseLength> y{};
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    for (int i = 0; i < kResponseLength; ++i)
    {
        const float x = i == 0 ? 1.0f : 0.0f;
        const float v = ((nb1 * x1 + nb0 * x) + nb2 * x2) - na1 * y1 - na2 * y2;
        y[static_cast<size_t>(i)] = v;
        x2 = x1, x1 = x, y2 = y1, y1 = v;
    }
    const int n = m_iTaps, s = (n - 1) / 2;
    std::array<float, kResponseLength> r{};
    // With n = 5, s is 2: y[0] lands at index 2, and y[1022] and y[1023] wrap round to indices 0
    // and 1.
    for (int i = 0; i < kResponseLength; ++i)
        r[static_cast<size_t>((i + s) % kResponseLength)] = y[static_cast<size_t>(i)];
    std::vector<float> h(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
    {
        // A single tap gets weight 1, as n - 1 would divide by zero. Otherwise the weight runs
        // from 0.08 at both ends up to 1 in the middle, which for odd n falls on the shifted y[0].
        const double w = n > 1 ? 0.54 - 0.46 * std::cos(2.0 * 3.14159265358979323846 * j / (n - 1)) : 1.0;
        h[static_cast<size_t>(j)] = static_cast<float>(w * static_cast<double>(r[static_cast<size_t>(j)]));
    }
    // After the move a pointer from coefficients() no longer refers to the current taps and must
    // be fetched again.
    if (std::all_of(h.begin(), h.end(), [](float v) { return std::isfinite(v); }))
        m_coef = std::move(h);
}
