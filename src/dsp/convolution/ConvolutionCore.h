#pragma once

#include "dsp/convolution/ConvolutionLayout.h"
#include "dsp/convolution/DirectFir.h"
#include "dsp/convolution/FftLevel.h"
#include "platform/AlignedFloats.h"

#include <cstdint>
#include <memory>
#include <vector>

// The convolution of one response, cut as ConvolutionLayout says, for blocks of any length.
//
// Input arrives in pieces of at most one base partition. A whole base partition that arrives at
// once is filtered in the frequency domain; a shorter piece gets the first base partition of
// taps by direct convolution and the rest of the first level from a spectrum computed when its
// partition began. Each completed base partition is a tick: the larger levels run one equal step
// of their current block per tick (forward FFT, a share of the multiply-accumulates, inverse FFT)
// and add their finished output blocks to a ring of output due later, so that every block costs
// about the same. The output equals the direct convolution to rounding, with no delay.
//
// Construction allocates, plans and transforms (control thread); clear() and process() allocate
// nothing (audio thread).
class ConvolutionCore
{
public:
    // h: taps coefficients (h[0] multiplies the newest input), or null for a silent response.
    // base: the first level's partition, a power of two from 16 to 8192.
    ConvolutionCore(const float* h, int taps, int base);
    ~ConvolutionCore();
    ConvolutionCore(const ConvolutionCore&) = delete;
    ConvolutionCore& operator=(const ConvolutionCore&) = delete;

    const ConvolutionLayout& layout() const noexcept { return plan; }
    int taps() const noexcept { return plan.taps(); }

    // Silence: the next sample starts a new stream.
    void clear() noexcept;
    // out[i] = sum over k of h[k] x[i - k] over the stream so far; out may equal in.
    void process(const float* in, float* out, int n) noexcept;

private:
    struct Schedule
    {
        std::vector<int> bounds; // partitions multiply-accumulated by step s: bounds[s] .. bounds[s + 1]
        uint64_t jobStart = 0;   // time of the current block's first step
        bool running = false;
    };

    void wholePartition(const float* in, float* out) noexcept;
    void piece(const float* in, float* out, int m) noexcept;
    void startPartial() noexcept;
    void completePartition() noexcept;
    void tick() noexcept;
    void step(size_t k, int s) noexcept;
    void append(const float* in, int m) noexcept;
    void addDue(float* out, int m) noexcept;

    ConvolutionLayout plan;
    int base;
    std::vector<float> coeffs; // the whole response of a direct FIR
    std::unique_ptr<DirectFir> direct;
    std::vector<std::unique_ptr<FftLevel>> levels; // levels[0]: base partitions from tap 0
    std::vector<Schedule> schedules;               // per level; unused for levels[0]
    vexa::AlignedFloats head;                      // the first headTaps taps
    int headTaps = 0;
    vexa::AlignedFloats frame; // 2 base: the previous base partition's input, then the current one
    vexa::AlignedFloats tail;  // base: the current partition's output from the older partitions
    vexa::AlignedFloats ring;  // input history of the larger levels
    size_t ringMask = 0;
    vexa::AlignedFloats due; // output of the larger levels, by time
    size_t dueMask = 0;
    uint64_t time = 0;  // samples processed since clear()
    uint64_t ticks = 0; // base partitions completed
    int pos = 0;        // samples of the current base partition received
};
