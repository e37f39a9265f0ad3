#pragma once

#include "dsp/convolution/ConvolutionCore.h"
#include "platform/AlignedFloats.h"

#include <array>
#include <atomic>
#include <memory>

// The DSP core's convolution engine: a causal FIR of any length (h[0] multiplies the newest
// input) over blocks of any length, with no delay, equal to the direct form to rounding. Each
// response is cut into a direct head, uniform FFT partitions and growing ones (ConvolutionCore);
// every FIR filter and cabinet of the system runs through it.
//
// setResponse builds the new response's convolution on the calling (control) thread: FFT plans,
// buffers and transformed partitions, once for each first-partition length in kBases. The audio
// thread takes it over at its next block: at once when nothing has been processed since
// construction or reset(); otherwise the new response first hears as many samples of input as it
// has taps, alongside the old one, and is then crossfaded in over kFadeFrames, so that a swap
// neither clicks nor forgets the past input. The same hand-over moves a response to the cut that
// suits the host's block length once that length has held for kSteadyBlocks blocks. Hand-overs are
// pointer exchanges: process() and reset() allocate, free and wait for nothing. Responses the
// audio thread has let go are freed by the control thread at its next setResponse or at
// destruction.
class PartitionedConvolver
{
public:
    static constexpr std::array<int, 4> kBases = {64, 128, 256, 512};
    static constexpr int kFadeFrames = 1024;
    static constexpr int kSteadyBlocks = 8;

    PartitionedConvolver();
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
    // Audio thread (or with processing stopped): silences the history; a hand-over in progress
    // completes at once.
    void reset() noexcept;
    // Whether a new response or cut is waiting or fading in (audio thread).
    bool swapping() const noexcept;
    // The first-partition length now running (0 before any response).
    int runningBase() const noexcept;

    // One response, cut once for each base.
    struct Response
    {
        std::array<std::unique_ptr<ConvolutionCore>, kBases.size()> cores;
    };

private:
    static constexpr int kPiece = 256;
    static constexpr int kRetiredSlots = 2;
    static constexpr size_t kDefaultBase = 1; // 128: before any block length is known

    void collectRetired() noexcept;
    bool retire(Response* r) noexcept;
    void takePending() noexcept;
    void followBlockLength(int n) noexcept;
    void finishSwap() noexcept;
    void processBoth(const float* in, float* out, int n) noexcept;
    ConvolutionCore& core(Response* r, size_t base) noexcept { return *r->cores[base]; }

    int lastTaps = 0;
    std::atomic<Response*> pending{nullptr};
    std::atomic<Response*> retired[kRetiredSlots] = {};
    // Audio thread's own.
    Response* current = nullptr;
    size_t currentBase = kDefaultBase;
    Response* incoming = nullptr; // may be current itself, moving to another base
    size_t incomingBase = kDefaultBase;
    size_t wantedBase = kDefaultBase;
    int heard = 0; // samples the incoming cut has processed
    int faded = 0; // samples of its fade done
    int lastBlock = 0;
    int steadyBlocks = 0;
    bool fresh = true;
    vexa::AlignedFloats scratch; // kPiece: the incoming cut's output
};
