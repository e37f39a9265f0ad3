#pragma once

#include "ampkit/cabinet/PartitionedConvolver.h"

#include <vector>

// Block FIR filter of settable length: dst[i] = sum over k < T of coef[k] src[i - k], with the
// past input kept across blocks of any length. Short filters run as a vectorised direct
// convolution, long ones as a partitioned FFT convolution; both give the direct form's output to
// rounding and neither allocates while processing.
//
// SetFIRLength and SetFIRCoef allocate or transform (control thread, never during Process).
class ProcessFIR
{
public:
    enum class Form
    {
        Automatic, // direct up to kDirectMaxTaps taps, partitioned above
        Direct,
        Partitioned,
    };
    static constexpr int kDirectMaxTaps = 64;

    ProcessFIR() = default;
    ProcessFIR(const ProcessFIR&) = delete;
    ProcessFIR& operator=(const ProcessFIR&) = delete;

    // T taps (negative counts as 0), coefficients zero, history silent.
    void SetFIRLength(int T, Form form = Form::Automatic);
    // Copies T coefficients.
    void SetFIRCoef(const float* coef);
    // dst may equal src. With no taps the output is silence.
    void Process(const float* src, float* dst, int n) noexcept;
    void clearHistory() noexcept;

    int length() const noexcept { return m_iTaps; }
    bool isPartitioned() const noexcept { return m_bPartitioned; }

private:
    // The direct form convolves pieces of at most this many samples, so its buffer is sized
    // once per length.
    static constexpr int kPiece = 256;

    void processDirect(const float* src, float* dst, int n) noexcept;

    int m_iTaps = 0;
    bool m_bPartitioned = false;
    std::vector<float> m_coef;
    std::vector<float> m_work; // direct form: T - 1 past inputs, then the current piece
    PartitionedConvolver m_fast;
};
