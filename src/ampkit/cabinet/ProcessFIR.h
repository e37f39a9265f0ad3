#pragma once

#include "dsp/convolution/PartitionedConvolver.h"

#include <vector>

// Block FIR filter of settable length: dst[i] = sum over k < T of coef[k] src[i - k], with the
// past input kept across blocks of any length, run by the DSP core's convolution engine (direct
// for short filters, partitioned FFT for long ones; the direct form's output to rounding).
//
// SetFIRLength and SetFIRCoef allocate and transform on the control thread. While the filter is
// running, new coefficients take over without a click: they first hear the input for as many
// samples as they have taps, then are crossfaded in (PartitionedConvolver).
class ProcessFIR
{
public:
    ProcessFIR() = default;
    ProcessFIR(const ProcessFIR&) = delete;
    ProcessFIR& operator=(const ProcessFIR&) = delete;

    // T taps (negative counts as 0), coefficients zero.
    void SetFIRLength(int T);
    // Copies T coefficients.
    void SetFIRCoef(const float* coef);
    // dst may equal src. With no taps the output is silence. Audio thread.
    void Process(const float* src, float* dst, int n) noexcept;
    // Silences the history; a change of coefficients in progress completes at once.
    void clearHistory() noexcept { m_engine.reset(); }

    int length() const noexcept { return m_iTaps; }

private:
    int m_iTaps = 0;
    std::vector<float> m_coef;
    PartitionedConvolver m_engine;
};
