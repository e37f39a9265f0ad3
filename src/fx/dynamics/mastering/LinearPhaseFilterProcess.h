#pragma once

#include "dsp/convolution/DirectFir.h"
#include "fx/dynamics/mastering/LinearPhaseFilter.h"

#include <vector>

// One band of the linear-phase equaliser: its designer, the coefficients in use and the FIR
// with its input history. Setters trace to standard output and redesign (control threads,
// between blocks); Process on the audio thread, any block length, src may equal dst.
class LinearPhaseFilterProcess
{
public:
    explicit LinearPhaseFilterProcess(int taps);

    void SetType(Mastering::FilterType type);
    // Cycles per sample.
    void SetFreq(float f);
    void SetQ(float q);
    void SetDBGain(float db);
    void SetSampleRate(float rate);

    void Process(const float* src, float* dst, int count) noexcept;
    void ClearProcessBuffer() noexcept { m_fir.restart(); }

    const LinearPhaseFilter& designer() const noexcept { return m_design; }
    const float* coefficients() const noexcept { return m_coef.data(); }

private:
    void redesign();

    LinearPhaseFilter m_design;
    std::vector<float> m_coef;
    DirectFir m_fir;
    int m_iTaps;
};
