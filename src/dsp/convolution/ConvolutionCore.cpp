/*
 * Convolves a stream with a fixed response, without delay, by sharing the taps among FFT levels of
 * growing partition size. Input goes to a two-partition frame for the first level and to a ring
 * for the larger ones. Each completed base partition advances the larger levels by one step, and
 * their results wait in a second ring, indexed by time, until the output reaches them. Both rings
 * are addressed from the same sample counter, so input must be stored and due output collected
 * before that counter advances, and the step must run after it.
 */
#include "dsp/convolution/ConvolutionCore.h"

#include "platform/VectorKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// One FFT of a larger level weighs about as much as this many of its partitions'
// multiply-accumulates; the steps of a block share the work evenly with this weight.
constexpr double kFftWeight = 15.0;

// Ring sizes are rounded up to a power of two so that a mask can wrap any index, even one below
// zero in unsigned arithmetic.
size_t powerOfTwoAtLeast(size_t n) noexcept
{
    size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// Partition bounds of each step: the forward FFT opens step 0, the inverse closes the last one,
// and the multiply-accumulates fill the steps up to an equal share of the whole.
std::vector<int> stepBounds(int steps, int parts)
{
    // With 8 steps and 2 partitions each share is (2 + 30) / 8 = 4, less than one FFT, so the
    // first and last steps get none and the bounds become 0 0 0 1 1 1 2 2 2.
    std::vector<double> load(static_cast<size_t>(steps), (parts + 2.0 * kFftWeight) / steps);
    load.front() = std::max(0.0, load.front() - kFftWeight);
    load.back() = std::max(0.0, load.back() - kFftWeight);
    double total = 0.0;
    for (double l : load)
        total += l;
    std::vector<int> bounds(static_cast<size_t>(steps) + 1, 0);
    double done = 0.0;
    for (size_t s = 0; s < load.size(); ++s)
    {
        done += load[s];
        bounds[s + 1] = std::min(parts, static_cast<int>(std::lround(done * parts / total)));
    }
    // Whatever the rounding did, the last step must end at the final partition, or some taps would
    // be missing from the sum.
    bounds.back() = parts;
    return bounds;
}
} // namespace

ConvolutionCore::ConvolutionCore(const float* h, int taps, int basePartition)
    : plan(ConvolutionLayout::plan(taps, basePartition)), base(basePartition)
{
    const int n = plan.taps();
    if (plan.direct())
    {
        coeffs.assign(static_cast<size_t>(n), 0.0f);
        if (h != nullptr)
            std::copy(h, h + n, coeffs.begin());
        direct = std::make_unique<DirectFir>(n, DirectFir::Order::NewestFirst);
        return;
    }
    for (const ConvolutionLevel& l : plan.levels())
    {
        levels.push_back(std::make_unique<FftLevel>(l.size, l.parts));
        levels.back()->setFilter(h, n, l.offset);
        Schedule& s = schedules.emplace_back();
        // Level 0 keeps empty bounds because it is computed in full for each partition and never
        // passes through step().
        if (l.size > base)
            s.bounds = stepBounds(l.size / base, l.parts);
    }
    headTaps = std::min(base, n);
    head.resize(static_cast<size_t>(headTaps));
    if (h != nullptr)
        std::copy(h, h + headTaps, head.data());
    frame.resize(2 * static_cast<size_t>(base));
    tail.resize(static_cast<size_t>(base));
    const size_t largest = static_cast<size_t>(plan.largestPartition());
    // A level's forward FFT reads its latest two partitions of input, so the ring must hold twice
    // the largest.
    ring.resize(powerOfTwoAtLeast(2 * largest));
    ringMask = ring.size() - 1;
    size_t ahead = 0;
    for (const ConvolutionLevel& l : plan.levels())
        ahead = std::max(ahead, static_cast<size_t>(l.offset + l.size));
    due.resize(powerOfTwoAtLeast(ahead + 2 * static_cast<size_t>(base)));
    dueMask = due.size() - 1;
}

ConvolutionCore::~ConvolutionCore() = default;

void ConvolutionCore::clear() noexcept
{
    if (direct)
    {
        direct->restart();
        return;
    }
    for (auto& l : levels)
        l->clear();
    // Drops half-finished blocks, whose output belongs to the old stream.
    for (Schedule& s : schedules)
        s.running = false;
    frame.zero();
    tail.zero();
    ring.zero();
    due.zero();
    time = ticks = 0;
    pos = 0;
}

void ConvolutionCore::process(const float* in, float* out, int n) noexcept
{
    if (n <= 0)
        return;
    if (direct)
    {
        direct->process(coeffs.data(), plan.taps(), in, out, static_cast<unsigned>(n));
        return;
    }
    for (int done = 0; done < n;)
    {
        // The frequency-domain path needs an empty partition. With base 64, a call of 150 samples
        // runs 64, 64 and a piece of 22; the next call of 100 first completes that partition with
        // 42, then leaves a piece of 58.
        if (pos == 0 && n - done >= base)
        {
            wholePartition(in + done, out + done);
            done += base;
            continue;
        }
        const int m = std::min(n - done, base - pos);
        piece(in + done, out + done, m);
        done += m;
    }
}

void ConvolutionCore::append(const float* in, int m) noexcept
{
    if (levels.size() < 2)
        return;
    const size_t at = time & ringMask;
    // Copies up to the end of the ring, then the remainder from its start.
    const size_t first = std::min(static_cast<size_t>(m), ring.size() - at);
    std::memcpy(ring.data() + at, in, first * sizeof(float));
    std::memcpy(ring.data(), in + first, (static_cast<size_t>(m) - first) * sizeof(float));
}

// out += the larger levels' output due at the next m samples, which are then cleared.
void ConvolutionCore::addDue(float* out, int m) noexcept
{
    if (levels.size() < 2)
        return;
    for (int i = 0; i < m; ++i)
    {
        float& d = due[(time + static_cast<uint64_t>(i)) & dueMask];
        out[i] += d;
        // Levels add into these slots, so a slot left uncleared would sound again once the ring
        // wraps.
        d = 0.0f;
    }
}

void ConvolutionCore::wholePartition(const float* in, float* out) noexcept
{
    const auto b = static_cast<size_t>(base);
    FftLevel& first = *levels.front();
    // The input is saved in both the frame and the ring before out is written, since the two
    // buffers may be the same.
    std::memcpy(frame.data() + b, in, b * sizeof(float));
    append(in, base);
    first.pushInput(frame.data());
    first.clearSum();
    first.accumulate(0, first.parts(), 0);
    first.finish();
    // Overlap-save: only the second half of the window is free of circular wrap-around, so only
    // that half is output.
    std::memcpy(out, first.window() + b, b * sizeof(float));
    addDue(out, base);
    std::memcpy(frame.data(), frame.data() + b, b * sizeof(float));
    time += b;
    ++ticks;
    tick();
}

// The first level's output for the partition now beginning from all its older partitions.
void ConvolutionCore::startPartial() noexcept
{
    FftLevel& first = *levels.front();
    if (first.parts() < 2)
        return;
    first.clearSum();
    // The current partition's input has not been pushed yet, so the newest stored spectrum is one
    // partition old. Partition 0 is left to the direct FIR in piece(), and the others read their
    // spectra with an offset of one.
    first.accumulate(1, first.parts(), 1);
    first.finish();
    std::memcpy(tail.data(), first.window() + base, static_cast<size_t>(base) * sizeof(float));
}

void ConvolutionCore::piece(const float* in, float* out, int m) noexcept
{
    if (pos == 0)
        startPartial();
    float* current = frame.data() + base + pos;
    std::memcpy(current, in, static_cast<size_t>(m) * sizeof(float));
    append(in, m);
    // The FIR reaches back at most base - 1 samples before current, which the previous partition
    // in the first half of the frame always covers.
    vexa::vec::fir(current, head.data(), headTaps, out, static_cast<unsigned>(m));
    const float* t = tail.data() + pos;
    for (int i = 0; i < m; ++i)
        out[i] += t[i];
    addDue(out, m);
    pos += m;
    time += static_cast<uint64_t>(m);
    if (pos == base)
        completePartition();
}

void ConvolutionCore::completePartition() noexcept
{
    const auto b = static_cast<size_t>(base);
    // Pushed even though the output is already complete: later partitions need this spectrum as
    // history.
    levels.front()->pushInput(frame.data());
    std::memcpy(frame.data(), frame.data() + b, b * sizeof(float));
    pos = 0;
    ++ticks;
    tick();
}

void ConvolutionCore::tick() noexcept
{
    for (size_t k = 1; k < levels.size(); ++k)
    {
        const int steps = levels[k]->size() / base;
        // A level of 4 base partitions starts a block whenever ticks is a multiple of 4 and spends
        // the next three ticks finishing it.
        step(k, static_cast<int>(ticks % static_cast<uint64_t>(steps)));
    }
}

// Step s of level k's current block; the block of input that ended at step 0 is due at the
// level's offset behind it.
void ConvolutionCore::step(size_t k, int s) noexcept
{
    FftLevel& level = *levels[k];
    Schedule& sc = schedules[k];
    const auto n = static_cast<size_t>(level.size());
    if (s == 0)
    {
        float* w = level.window();
        // For the first blocks of a stream this goes below zero and wraps; the mask still finds
        // the right slots, which clear() has zeroed as silent history.
        const size_t from = (time - 2 * n) & ringMask;
        const size_t first = std::min(2 * n, ring.size() - from);
        std::memcpy(w, ring.data() + from, first * sizeof(float));
        std::memcpy(w + first, ring.data(), (2 * n - first) * sizeof(float));
        level.pushInput();
        level.clearSum();
        sc.jobStart = time;
        sc.running = true;
    }
    // The first tick after clear() is number 1, so a level meets later steps before its first step
    // 0 and must sit them out.
    if (!sc.running)
        return;
    const auto su = static_cast<size_t>(s);
    level.accumulate(sc.bounds[su], sc.bounds[su + 1], 0);
    // bounds holds one entry more than there are steps, so only the last step gets past here.
    if (su + 2 < sc.bounds.size())
        return;
    level.finish();
    // The block's input began n samples before jobStart. With base 64, n = 128, offset 192 and
    // jobStart 256, output is due from 256 - 128 + 192 = 320, exactly the time of the last step. A
    // smaller offset would write into slots already played.
    const uint64_t at = sc.jobStart - n + static_cast<uint64_t>(plan.levels()[k].offset);
    const float* y = level.window() + n;
    for (size_t i = 0; i < n; ++i)
        due[(at + i) & dueMask] += y[i];
}
