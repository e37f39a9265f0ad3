#pragma once

#include "ampkit/tonematching/FIR2Imp.h"
#include "platform/VectorDSP.h"

#include <vector>

// The spectrum learner and correction-filter design of tone matching. It collects 8 frames of
// N = 4096 samples, takes the average of their Hamming-windowed magnitude spectra and keeps the
// per-bin maximum of those averages while learning; the source and target spectra are snapshots
// of that maximum. The calculation designs a 2048-tap filter of magnitude target / source,
// makes it minimum-phase, and derives a low shelf and three peaks from the same ratio.
//
// process() runs on the audio thread; SetMode and the getters on the control thread, never at
// the same time (the host serialises them). The calculation allocates (control thread).
class FreqResponseDiff
{
public:
    static constexpr int N = 4096;
    static constexpr int kBins = N / 2;
    static constexpr int kFrames = 8;
    static constexpr int kFilterTaps = 2048;

    FreqResponseDiff();
    ~FreqResponseDiff();
    FreqResponseDiff(const FreqResponseDiff&) = delete;
    FreqResponseDiff& operator=(const FreqResponseDiff&) = delete;

    // 1, 3: start learning (clear); 2, 4: store the source / target spectrum; 5: calculate.
    void SetMode(int mode);
    // Appends samples; when the collection of 8N fills, the rest of this call's samples are
    // dropped, the collection is analysed and the call returns true.
    bool process(const float* samples, int n) noexcept;
    // The coefficient sets {b0, b1, b2} and {a0, a1, a2} (unnormalised) and the filter; false
    // (nothing copied) before a completed calculation.
    bool GetCoefs(float* lowShelfB, float* lowShelfA, float* peak1B, float* peak1A, float* peak2B,
                  float* peak2A, float* filter, float* highPeakB, float* highPeakA) const;
    // kBins floats each, divided by the window sum.
    void GetSourceMag(float* dst) const;
    void GetTargetMag(float* dst) const;
    void GetDiffMag(float* dst) const;
    void SetSampleRate(float rate) noexcept { m_fSampleRate = rate; }
    // The cookbook low shelf, unnormalised, as {b0, b1, b2} and {a0, a1, a2}.
    static void CreatLoShelf(float gainDb, float hz, float rate, float Q, float* b, float* a);

    // At least one collection analysed since learning started.
    bool hasAnalysis() const noexcept { return m_iCollections > 0; }

private:
    struct Biquad
    {
        float b[3];
        float a[3];
    };

    void clearLearning() noexcept;
    void analyse() noexcept;
    void calculate();
    void ratio() noexcept;
    void designBands();
    void designFilter();
    void copyScaled(const std::vector<float>& from, float* dst) const;

    Biquad m_lowShelf{}, m_peak1{}, m_peak2{}, m_highPeak{};
    std::vector<float> m_filter;
    int m_iMode = 0;
    float m_fSampleRate = 44100.0f;
    FFTSetup m_setup = nullptr;
    std::vector<float> m_re, m_im;
    std::vector<float> m_window;
    float m_fWindowSum = 0.0f;
    std::vector<float> m_windowed;
    std::vector<float> m_magnitude;
    std::vector<float> m_frameAverage, m_source, m_target, m_runningMax, m_diff;
    std::vector<float> m_collection; // kFrames * N
    int m_iFill = 0;
    int m_iCollections = 0;
    bool m_bCalculated = false;
    FIR2Imp m_designer;
};
