#pragma once

#include "platform/VectorDSP.h"

#include <vector>

// Uniformly partitioned overlap-save convolution without latency, for any block length: the
// filter is cut into partitions of B taps, each transformed once with a 2B-point real FFT, and
// the input spectra of the last partitions are kept in a frequency-domain delay line. A whole
// partition of input that arrives aligned is filtered entirely in the frequency domain; shorter
// pieces get the first partition by direct convolution and the rest from the spectra of the
// partitions already complete. The output equals the direct convolution to rounding.
//
// prepare() allocates and plans (control thread); setCoefficients() transforms the filter
// (control thread, never while process() runs); process() and clear() allocate nothing.
class PartitionedConvolver
{
public:
    PartitionedConvolver() = default;
    ~PartitionedConvolver();
    PartitionedConvolver(const PartitionedConvolver&) = delete;
    PartitionedConvolver& operator=(const PartitionedConvolver&) = delete;

    // taps >= 1; partition a power of two from 8 to 4096. Coefficients become zero, state
    // silent. Returns false (and holds no filter) when the FFT setup cannot be made.
    bool prepare(int taps, int partition);
    // Copies prepare's count of coefficients; h[0] multiplies the newest sample. The past input is kept.
    void setCoefficients(const float* h) noexcept;
    void clear() noexcept;
    // dst may equal src.
    void process(const float* src, float* dst, int n) noexcept;

private:
    DSPSplitComplex spectrum(std::vector<float>& re, std::vector<float>& im, int slot) noexcept;
    void forwardInput(int slot) noexcept;
    void accumulateTail() noexcept;
    void inverseLastHalf(float* out) noexcept;
    void tailToTime() noexcept;
    void wholePartition(const float* src, float* dst) noexcept;
    void partialPiece(const float* src, float* dst, int m) noexcept;
    void finishPartition() noexcept;

    FFTSetup setup = nullptr;
    vDSP_Length log2n = 0;
    int tapCount = 0;
    int blockLen = 0;                      // B
    int parts = 0;                         // P
    int newest = 0;                        // delay-line slot of the newest complete input partition
    int pos = 0;                           // samples of the current partition received
    std::vector<float> filterRe, filterIm; // P spectra of B packed bins, scaled for the inverse
    std::vector<float> lineRe, lineIm;     // P input spectra, a ring
    std::vector<float> tailRe, tailIm;     // sum over partitions 1 .. P-1 for the current one
    std::vector<float> workRe, workIm;     // B
    std::vector<float> input;              // 2B: the previous partition, then the current one
    std::vector<float> tailTime;           // B: the tail's output for the current partition
    std::vector<float> head;               // the first B taps
    std::vector<float> scratch;            // 2B, for transforming the filter
};
