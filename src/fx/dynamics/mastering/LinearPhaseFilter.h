#pragma once

#include <vector>

namespace Mastering
{
// A band's biquad design by its code: 0 keeps the previous design.
enum FilterType : int
{
    kNoFilter = 0,
    kPeakingFilter = 1,
    kLowShelfFilter = 2,
    kHighShelfFilter = 3,
    kLowPassFilter = 4,
    kHighPassFilter = 5
};
} // namespace Mastering

// Designs an n-tap FIR from a biquad: the biquad's 1024-sample impulse response, circularly
// shifted by (n - 1) / 2 and Hamming-windowed, so it follows the biquad's response delayed by
// that many samples. Control threads only (allocates at SetFilterCoefLength).
class LinearPhaseFilter
{
public:
    static constexpr int kResponseLength = 1024;

    void SetFilterCoefLength(int n);
    void SetFilterType(Mastering::FilterType type) noexcept { m_type = type; }
    void SetDBGain(float db) noexcept { m_fGain = db; }
    void SetQ(float q) noexcept { m_fQ = q; }
    // Cycles per sample.
    void SetFreq(float f) noexcept { m_fFreq = f; }
    void SetSampleRate(float rate) noexcept { m_fSampleRate = rate; }
    // A design that would not be finite keeps the previous coefficients.
    void GenerateFilterParam();

    const float* coefficients() const noexcept { return m_coef.data(); }
    int taps() const noexcept { return m_iTaps; }
    float freq() const noexcept { return m_fFreq; }

private:
    void GenerateBiQuadkFilterParam() noexcept;
    void GenerateFIRFilter();

    std::vector<float> m_coef;
    Mastering::FilterType m_type = Mastering::kNoFilter;
    float m_fGain = 0.0f;
    float m_fQ = 0.707f;
    float m_fFreq = 0.5f;
    float a0 = 0.0f, a1 = 0.0f, a2 = 0.0f, b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
    int m_iTaps = 0;
    float m_fSampleRate = 44100.0f;
};
