#pragma once

#include "dsp/convolution/ConvolutionCore.h"
#include "platform/AlignedFloats.h"

#include <atomic>

// The DSP core's convolution engine: a causal FIR of any length (h[0] multiplies the newest
// input) over blocks of any length, with no delay, equal to the direct form to rounding. Each
// response is cut into a direct head, uniform FFT partitions and growing ones (ConvolutionCore);
// every FIR filter and cabinet of the system runs through it.
//
// setResponse builds the new response's convolution on the calling (control) thread: FFT plans,
// buffers and transformed partitions. The audio thread takes it over at its next block: at once
// when nothing has been processed since construction or reset(); otherwise the new response first
// hears as many samples of input as it has taps, alongside the old one, and is then crossfaded in
// over kFadeFrames, so that a swap neither clicks nor forgets the past input. The hand-over is a
// pointer exchange: process() and reset() allocate, free and wait for nothing. Responses the
// audio thread has let go are freed by the control thread at its next setResponse or at
// destruction.
class PartitionedConvolver
{
public:
    static constexpr int kDefaultPartition = 128;
    static constexpr int kFadeFrames = 1024;

    // base: the first level's partition (power of two, 16 .. 8192): the block length the engine
    // is quickest at; any other length works.
    explicit PartitionedConvolver(int base = kDefaultPartition);
    ~PartitionedConvolver();
    PartitionedConvolver(const PartitionedConvolver&) = delete;
    PartitionedConvolver& operator=(const PartitionedConvolver&) = delete;

    // Control thread. taps >= 1 coefficients of h (null: a silent response). Throws
    // std::bad_alloc when memory or an FFT plan cannot be had; the running response stays.
    void setResponse(const float* h, int taps);
    // Taps of the response last set (0 before any).
    int taps() const noexcept { return lastTaps; }

    // Audio thread. out may equal in. Silence until a response is set.
    void process(const float* in, float* out, int n) noexcept;
    // Audio thread (or with processing stopped): silences the history; a swap in progress
    // completes at once.
    void reset() noexcept;
    // Whether a new response is waiting or fading in (audio thread).
    bool swapping() const noexcept;

private:
    static constexpr int kPiece = 256;
    static constexpr int kRetiredSlots = 2;

    void collectRetired() noexcept;
    bool retire(ConvolutionCore* core) noexcept;
    void takePending() noexcept;
    void finishSwap() noexcept;
    void processBoth(const float* in, float* out, int n) noexcept;

    int partition;
    int lastTaps = 0;
    std::atomic<ConvolutionCore*> pending{nullptr};
    std::atomic<ConvolutionCore*> retired[kRetiredSlots] = {};
    // Audio thread's own.
    ConvolutionCore* current = nullptr;
    ConvolutionCore* incoming = nullptr;
    int heard = 0; // samples the incoming response has processed
    int faded = 0; // samples of its fade done
    bool fresh = true;
    vexa::AlignedFloats scratch; // kPiece: the incoming response's output
};
