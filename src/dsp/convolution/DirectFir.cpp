/*
 * Filters a block in pieces of up to kPiece inputs, each appended to the taps - 1 inputs kept in
 * front of it, so that the kernel can reach back across the piece boundary. prepare settles that
 * history before the loop, and after a piece its newest inputs move to the front for the next one.
 * processDecimated also sorts each window into phases, so that the kernel computes only the kept
 * outputs.
 */
#include "dsp/convolution/DirectFir.h"

#include "platform/VectorKernels.h"

#include <algorithm>
#include <cstring>

namespace
{
// w[0 .. window) into f phases of `stride` samples, phase r holding w[r], w[f + r], ...; the
// usual factors with a constant step, so that the loops vectorise.
template <unsigned F> void splitPhases(const float* w, size_t window, size_t stride, float* phases) noexcept
{
    const size_t whole = window / F;
    for (size_t s = 0; s < whole; ++s)
        for (unsigned r = 0; r < F; ++r)
            phases[r * stride + s] = w[s * F + r];
    // The remainder is shorter than F and fills one more place in the first phases: for F = 3 and
    // window = 8, w[6] and w[7] go to place 2 of phases 0 and 1.
    for (size_t t = whole * F; t < window; ++t)
        phases[(t - whole * F) * stride + whole] = w[t];
}

void splitPhases(const float* w, size_t window, unsigned f, size_t stride, float* phases) noexcept
{
    if (f == 2)
        return splitPhases<2>(w, window, stride, phases);
    if (f == 3)
        return splitPhases<3>(w, window, stride, phases);
    for (unsigned r = 0; r < f; ++r)
        for (size_t s = 0, t = r; t < window; ++s, t += f)
            phases[r * stride + s] = w[t];
}
} // namespace

DirectFir::DirectFir(int maxTaps, Order order) : capacity(std::max(maxTaps, 1)), sumOrder(order)
{
    buffer.resize(static_cast<size_t>(capacity - 1) + kPiece);
    // Rounding the phases up to equal length adds at most f - 1 floats to the window, which the
    // extra kMaxDecimation covers.
    phases.resize(buffer.size() + kMaxDecimation);
}

size_t DirectFir::prepare(int& taps) noexcept
{
    taps = std::clamp(taps, 1, capacity);
    const auto past = static_cast<size_t>(taps - 1);
    // restart leaves 0 here, which no clamped count equals, so the history is cleared then too.
    if (taps != historyTaps)
    {
        std::fill(buffer.data(), buffer.data() + past, 0.0f);
        historyTaps = taps;
    }
    return past;
}

void DirectFir::process(const float* coeffs, int taps, const float* in, float* out, unsigned n) noexcept
{
    const size_t past = prepare(taps);
    float* h = buffer.data();
    for (unsigned done = 0; done < n;)
    {
        const unsigned m = std::min(kPiece, n - done);
        std::memcpy(h + past, in + done, sizeof(float) * m);
        if (sumOrder == Order::NewestFirst)
            vexa::vec::fir(h + past, coeffs, taps, out + done, m);
        else
            vexa::vec::firOldestFirst(h + past, coeffs, taps, out + done, m);
        // memmove, because the ranges overlap when past > m.
        std::memmove(h, h + m, sizeof(float) * past);
        done += m;
    }
}

void DirectFir::processDecimated(const float* coeffs, int taps, const float* in, float* out, unsigned n,
                                 unsigned factor) noexcept
{
    const unsigned f = std::clamp(factor, 1u, kMaxDecimation);
    const size_t past = prepare(taps);
    float* h = buffer.data();
    // Pieces of whole output periods, so that each piece's kept outputs sit at the same phase.
    const unsigned piece = kPiece - kPiece % f;
    for (unsigned done = 0; done < n;)
    {
        const unsigned m = std::min(piece, n - done);
        std::memcpy(h + past, in + done, sizeof(float) * m);
        const size_t window = past + m;
        const size_t stride = (window + f - 1) / f;
        splitPhases(h, window, f, stride, phases.data());
        // Output j ends at window index past + f - 1 + j f; with past = 2 and f = 2 the first is
        // index 3, place 1 of phase 1.
        vexa::vec::firPhasesOldestFirst(phases.data(), static_cast<unsigned>(stride), f,
                                        static_cast<unsigned>(past + f - 1), coeffs, taps, out + done / f,
                                        m / f);
        std::memmove(h, h + m, sizeof(float) * past);
        done += m;
    }
}
