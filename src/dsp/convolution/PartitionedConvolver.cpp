#include "dsp/convolution/PartitionedConvolver.h"

#include <algorithm>
#include <cstring>
#include <memory>

PartitionedConvolver::PartitionedConvolver(int base) : partition(base)
{
    scratch.resize(kPiece);
}

PartitionedConvolver::~PartitionedConvolver()
{
    collectRetired();
    delete pending.exchange(nullptr);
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
    auto core = std::make_unique<ConvolutionCore>(h, std::max(taps, 1), partition);
    collectRetired();
    // A response the audio thread has not taken yet is replaced.
    delete pending.exchange(core.release(), std::memory_order_acq_rel);
    lastTaps = std::max(taps, 1);
}

bool PartitionedConvolver::retire(ConvolutionCore* core) noexcept
{
    if (core == nullptr)
        return true;
    for (auto& slot : retired)
    {
        ConvolutionCore* empty = nullptr;
        if (slot.compare_exchange_strong(empty, core, std::memory_order_release))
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
    ConvolutionCore* next = pending.exchange(nullptr, std::memory_order_acq_rel);
    if (next == nullptr)
        return;
    if (fresh || current == nullptr)
    {
        retire(current);
        current = next;
        return;
    }
    incoming = next;
    heard = faded = 0;
}

void PartitionedConvolver::finishSwap() noexcept
{
    if (!retire(current))
        return; // no slot yet: both keep running, the new one at full gain
    current = incoming;
    incoming = nullptr;
}

void PartitionedConvolver::process(const float* in, float* out, int n) noexcept
{
    if (n <= 0)
        return;
    takePending();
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
        current->process(in + done, out + done, n - done);
}

// The incoming response first (out may be in), then the current one, then the fade.
void PartitionedConvolver::processBoth(const float* in, float* out, int m) noexcept
{
    float* y = scratch.data();
    incoming->process(in, y, m);
    current->process(in, out, m);
    if (heard < incoming->taps())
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
        current->clear();
    if (incoming != nullptr)
    {
        // With both histories silent the new response needs no fade.
        incoming->clear();
        heard = incoming->taps();
        faded = kFadeFrames;
        finishSwap();
    }
    fresh = true;
}

bool PartitionedConvolver::swapping() const noexcept
{
    return incoming != nullptr || pending.load(std::memory_order_relaxed) != nullptr;
}
