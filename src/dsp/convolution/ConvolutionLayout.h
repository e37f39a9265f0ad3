#pragma once

#include <vector>

// One uniform level of a partitioned convolution: `parts` partitions of `size` taps covering
// the taps offset .. offset + parts * size - 1 of the response (zeros past its end).
struct ConvolutionLevel
{
    int size = 0;
    int parts = 0;
    int offset = 0;
};

// How a response is cut for the convolution engine. Short responses run as a direct FIR. Longer
// ones start with a level of `base`-tap partitions from tap 0 (whose first partition is computed
// directly for pieces shorter than a whole partition, so nothing is delayed), followed by levels
// of growing partitions. A level of N-tap partitions starts at an offset of at least
// 2 N - base, which leaves it a whole period of N samples to compute each output block in equal
// steps, one per base partition. The sizes and counts minimise a cost model of the FFTs and
// multiply-accumulates per sample.
class ConvolutionLayout
{
public:
    static constexpr int kDirectMaxTaps = 64;
    // Partitions grow to at most this many base partitions, so that no single FFT step is large
    // against the work of one base partition.
    static constexpr int kMaxGrowth = 8;

    // taps >= 1; base a power of two from 16 to 8192.
    static ConvolutionLayout plan(int taps, int base);

    bool direct() const noexcept { return levelList.empty(); }
    int taps() const noexcept { return tapCount; }
    int base() const noexcept { return basePartition; }
    const std::vector<ConvolutionLevel>& levels() const noexcept { return levelList; }
    // The largest partition of any level (0 for a direct FIR).
    int largestPartition() const noexcept;

private:
    int tapCount = 0;
    int basePartition = 0;
    std::vector<ConvolutionLevel> levelList;
};
