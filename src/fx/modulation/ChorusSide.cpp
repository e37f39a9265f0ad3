/*
 * Produces one side's wet signal piece by piece. run() fills a per-frame swing in samples, writes
 * the input to the line, then sums one read per voice from that same swing. sweep() takes a
 * counter-driven path for a cosine whose rate and depth stand still, and otherwise steps the
 * oscillator frame by frame.
 */
#include "fx/modulation/ChorusSide.h"

#include "fx/modulation/ChorusCosine.h"
#include "fx/modulation/ModulationBlock.h"

#include <algorithm>
#include <cmath>

namespace
{
// Oscillator values may pass 1 by a rounding.
constexpr float kBoundMargin = 1.0001f;
// readPiece() holds its slots and weights in arrays of kMaxPiece.
static_assert(ModulationBlock::kPiece <= ChorusLine::kMaxPiece);
} // namespace

void ChorusSide::setBaseDelay(double baseMs, float fs) noexcept
{
    for (size_t k = 0; k < kMaxVoices; ++k)
        taps[k] = static_cast<float>((baseMs * 0.001 + kVoiceOffsets[k]) * fs);
}

void ChorusSide::setTapsMs(const std::array<double, kMaxVoices>& ms, float fs) noexcept
{
    for (size_t k = 0; k < kMaxVoices; ++k)
        taps[k] = static_cast<float>(ms[k] * 0.001 * fs);
}

float ChorusSide::sweep(float* swing, int n, LfoShape shape, float fs, float polarity, bool glides) noexcept
{
    if (shape == LfoShape::Cosine && (!glides || lfo.resting()))
    {
        steadyCosine(swing, n, fs, polarity);
        return std::fabs(polarity * lfo.depth) * kBoundMargin;
    }
    std::array<float, ModulationBlock::kPiece> depth;
    float bound = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        // Gliding comes before the depth and phase are taken, advancing after. Depths are stored
        // per frame because the cosines are computed later for the whole piece.
        if (glides)
            lfo.glide();
        depth[static_cast<size_t>(i)] = polarity * lfo.depth;
        bound = std::max(bound, std::fabs(lfo.depth));
        swing[i] = shape == LfoShape::Cosine ? lfo.phase(fs) : lfo.value(shape, fs);
        lfo.advance(fs);
    }
    if (shape == LfoShape::Cosine)
        ChorusCosine::cosines(swing, swing, n);
    for (int i = 0; i < n; ++i)
        swing[i] *= depth[static_cast<size_t>(i)];
    return bound * std::fabs(polarity) * kBoundMargin;
}

// Rate and depth stand still: the counters follow from the wrap point, and the phases and
// products run as vector loops.
void ChorusSide::steadyCosine(float* swing, int n, float fs, float polarity) noexcept
{
    std::array<int, ModulationBlock::kPiece> counters;
    const int wrapAt = lfo.wrapCount(fs);
    int c = lfo.counter;
    for (int i = 0; i < n; ++i)
    {
        counters[static_cast<size_t>(i)] = c;
        // With wrapAt 4 and a counter of 2, the frames get 2, 3, 0, 1. A counter already beyond a
        // shortened period returns to 0 after one frame.
        c = c + 1 >= wrapAt ? 0 : c + 1;
    }
    lfo.counter = c;
    const float step = LibCommon::twoPi * lfo.rate;
    for (int i = 0; i < n; ++i)
        swing[i] = step * static_cast<float>(counters[static_cast<size_t>(i)]) / fs;
    ChorusCosine::cosines(swing, swing, n);
    const float depth = polarity * lfo.depth;
    for (int i = 0; i < n; ++i)
        swing[i] *= depth;
}

void ChorusSide::run(const float* in, float* wet, int n, LfoShape shape, float fs, float polarity,
                     bool glides) noexcept
{
    std::array<float, ModulationBlock::kPiece> swing;
    const float swingBound = sweep(swing.data(), n, shape, fs, polarity, glides);
    // Taken before the write moves the index, so that frame i still belongs to slot first + i.
    const int first = line.index();
    line.write(in, n);
    for (int k = 0; k < voices; ++k)
    {
        const float tap = taps[static_cast<size_t>(k)];
        const float sign = (k & 1) != 0 ? -1.0f : 1.0f;
        // The first voice overwrites wet and later ones add to it, which is why zero voices need
        // the fill below.
        line.readPiece(first, tap, sign, swing.data(), swingBound, wet, n, k != 0);
    }
    if (voices == 0)
        std::fill(wet, wet + n, 0.0f);
}
