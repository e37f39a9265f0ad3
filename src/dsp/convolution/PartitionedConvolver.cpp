#include "dsp/convolution/PartitionedConvolver.h"

#include "dsp/convolution/ConvolutionLayout.h"
#include "platform/RealFft.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{
// The largest base that a block of n frames fills whole (the smallest for shorter blocks).
size_t baseFor(int n) noexcept
{
    size_t b = 0;
    while (b + 1 < PartitionedConvolver::kBases.size() && PartitionedConvolver::kBases[b + 1] <= n)
        ++b;
    return b;
}
} // namespace

PartitionedConvolver::PartitionedConvolver()
{
    // Measuring a plan takes up to a quarter of a second; setResponse runs under the effect's
    // lock, which the audio thread takes too. Every size the cuts can use is planned here, once
    // per process, before the effect is in a running path.
    static std::once_flag planned;
    std::call_once(planned,
                   []
                   {
                       const int largest = 2 * kBases.back() * ConvolutionLayout::kMaxGrowth;
                       for (int n = 2 * kBases.front(); n <= largest; n *= 2)
                           vexa::RealFft::prepare(n);
                   });
    scratch.resize(kPiece);
}

PartitionedConvolver::~PartitionedConvolver()
{
    collectRetired();
    delete pending.exchange(nullptr);
    if (incoming != current)
        delete incoming;
    delete current;
}

void PartitionedConvolver::collectRetired() noexcept
{
    for (auto& slot : retired)
        delete slot.exchange(nullptr, std::memory_order_acquire);
}

void PartitionedConvolver::setResponse(const float* h, int taps)
{
    const int n = std::max(taps, 1);
    auto r = std::make_unique<Response>();
    for (size_t b = 0; b < kBases.size(); ++b)
        r->cores[b] = std::make_unique<ConvolutionCore>(h, n, kBases[b]);
    collectRetired();
    // A response the audio thread has not taken yet is replaced.
    delete pending.exchange(r.release(), std::memory_order_acq_rel);
    lastTaps = n;
}

bool PartitionedConvolver::retire(Response* r) noexcept
{
    if (r == nullptr)
        return true;
    for (auto& slot : retired)
    {
        Response* empty = nullptr;
        if (slot.compare_exchange_strong(empty, r, std::memory_order_release))
            return true;
    }
    return false;
}

// A free slot for the response let go is needed before anything changes hands.
void PartitionedConvolver::takePending() noexcept
{
    if (incoming != nullptr || pending.load(std::memory_order_relaxed) == nullptr)
        return;
    bool slotFree = false;
    for (auto& slot : retired)
        slotFree = slotFree || slot.load(std::memory_order_relaxed) == nullptr;
    if (!slotFree)
        return;
    Response* next = pending.exchange(nullptr, std::memory_order_acq_rel);
    if (next == nullptr)
        return;
    if (fresh || current == nullptr)
    {
        retire(current);
        current = next;
        currentBase = wantedBase;
        return;
    }
    incoming = next;
    incomingBase = wantedBase;
    core(incoming, incomingBase).clear();
    heard = faded = 0;
}

// A block length held for kSteadyBlocks blocks moves the response to the cut for it.
void PartitionedConvolver::followBlockLength(int n) noexcept
{
    steadyBlocks = n == lastBlock ? std::min(steadyBlocks + 1, kSteadyBlocks) : 0;
    lastBlock = n;
    if (steadyBlocks == kSteadyBlocks)
        wantedBase = baseFor(n);
    if (current == nullptr || incoming != nullptr || wantedBase == currentBase)
        return;
    if (fresh)
    {
        currentBase = wantedBase;
        core(current, currentBase).clear(); // it may hold an older stream
        return;
    }
    incoming = current;
    incomingBase = wantedBase;
    core(incoming, incomingBase).clear();
    heard = faded = 0;
}

void PartitionedConvolver::finishSwap() noexcept
{
    if (incoming != current && !retire(current))
        return; // no slot yet: both keep running, the new one at full gain
    current = incoming;
    currentBase = incomingBase;
    incoming = nullptr;
}

void PartitionedConvolver::process(const float* in, float* out, int n) noexcept
{
    if (n <= 0)
        return;
    takePending();
    followBlockLength(n);
    fresh = false;
    if (current == nullptr)
    {
        std::fill(out, out + n, 0.0f);
        return;
    }
    int done = 0;
    for (; done < n && incoming != nullptr;)
    {
        const int m = std::min(kPiece, n - done);
        processBoth(in + done, out + done, m);
        done += m;
    }
    if (done < n)
        core(current, currentBase).process(in + done, out + done, n - done);
}

// The incoming cut first (out may be in), then the current one, then the fade.
void PartitionedConvolver::processBoth(const float* in, float* out, int m) noexcept
{
    float* y = scratch.data();
    ConvolutionCore& next = core(incoming, incomingBase);
    next.process(in, y, m);
    core(current, currentBase).process(in, out, m);
    if (heard < next.taps())
    {
        heard += m;
        return;
    }
    const float step = 1.0f / static_cast<float>(kFadeFrames);
    for (int i = 0; i < m; ++i)
    {
        const float g = std::min(1.0f, static_cast<float>(faded + i + 1) * step);
        out[i] += g * (y[i] - out[i]);
    }
    faded = std::min(kFadeFrames, faded + m);
    if (faded == kFadeFrames)
        finishSwap();
}

void PartitionedConvolver::reset() noexcept
{
    if (current != nullptr)
        core(current, currentBase).clear();
    if (incoming != nullptr)
    {
        // With both histories silent the new cut needs no fade.
        core(incoming, incomingBase).clear();
        finishSwap();
    }
    fresh = true;
}

bool PartitionedConvolver::swapping() const noexcept
{
    return incoming != nullptr || pending.load(std::memory_order_relaxed) != nullptr;
}

int PartitionedConvolver::runningBase() const noexcept
{
    return current != nullptr ? kBases[currentBase] : 0;
}
