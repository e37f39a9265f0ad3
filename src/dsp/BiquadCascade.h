#pragma once

#include "dsp/FiltBiQuad.h"

#include <array>

// Four block-path sections in series, run in place over n frames with the bits of running
// each section's vDSP_process one after the other.
namespace BiquadCascade
{
using Sections = std::array<BiquadStep, 4>;

Sections stepsOf(const FiltBiQuad (&filters)[4]) noexcept;
Sections stepsOf(const std::array<FiltBiQuad, 4>& filters) noexcept;
void keep(FiltBiQuad (&filters)[4], const Sections& steps) noexcept;
void keep(std::array<FiltBiQuad, 4>& filters, const Sections& steps) noexcept;

void run(Sections& s, float* x, int n) noexcept;
// run() over two channels in one pass, so that the two recursions overlap; each channel gets
// the bits run() gives it.
void runPair(Sections& a, float* xa, Sections& b, float* xb, int n) noexcept;

// The cascade frame by frame, for a loop that makes its input as it goes. The four sections
// sit in the lanes of one vector, section s working on frame k - 2s at step k, so that no lane
// waits on another within a step; each lane does BiquadStep::tick's operations in its order.
// A block of n frames takes steps 0 .. n + kLatency - 1, the input of step k being frame k (0
// once k >= n) and its output frame k - kLatency. Steps below kLatency or from n on are edge
// steps, in which the lanes without a frame keep their history.
class Stream
{
public:
    static constexpr int kSkew = 2;
    static constexpr int kLatency = 3 * kSkew;

    explicit Stream(const Sections& s) noexcept
    {
        for (int k = 0; k < 4; ++k)
        {
            const BiquadStep& b = s[static_cast<size_t>(k)];
            lanes.b0[k] = b.b0;
            lanes.b1[k] = b.b1;
            lanes.b2[k] = b.b2;
            lanes.a1[k] = b.a1;
            lanes.a2[k] = b.a2;
            lanes.x1[k] = b.x1;
            lanes.x2[k] = b.x2;
            lanes.y1[k] = b.y1;
            lanes.y2[k] = b.y2;
        }
    }
    void keep(Sections& s) const noexcept
    {
        for (int k = 0; k < 4; ++k)
        {
            BiquadStep& b = s[static_cast<size_t>(k)];
            b.x1 = lanes.x1[k];
            b.x2 = lanes.x2[k];
            b.y1 = lanes.y1[k];
            b.y2 = lanes.y2[k];
        }
    }

    float step(float x) noexcept
    {
        // x in lane 0, lanes 0 to 2 of two steps ago in lanes 1 to 3.
        const Quad y = lanes.tick(__builtin_shufflevector(older, Quad{x, 0.0f, 0.0f, 0.0f}, 4, 0, 1, 2));
        older = newer;
        newer = y;
        return y[3];
    }
    float edgeStep(float x, int k, int n) noexcept
    {
        const Mask frames = Mask{k, k, k, k} - Mask{0, kSkew, 2 * kSkew, 3 * kSkew};
        const Mask inside = (frames >= 0) & (frames < n);
        const Quad x1 = lanes.x1, x2 = lanes.x2, y1 = lanes.y1, y2 = lanes.y2;
        const float y = step(x);
        lanes.x1 = select(inside, lanes.x1, x1);
        lanes.x2 = select(inside, lanes.x2, x2);
        lanes.y1 = select(inside, lanes.y1, y1);
        lanes.y2 = select(inside, lanes.y2, y2);
        return y;
    }
    // Step k of a block of n frames, the edge form where it must be.
    float stepAt(float x, int k, int n) noexcept
    {
        return k >= kLatency && k < n ? step(x) : edgeStep(x, k, n);
    }

private:
    using Quad = float __attribute__((vector_size(16)));
    using Mask = int __attribute__((vector_size(16)));

    struct Lanes
    {
        Quad b0, b1, b2, a1, a2, x1, x2, y1, y2;

        Quad tick(Quad x0) noexcept
        {
            const Quad y0 = b0 * x0 + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x0;
            y2 = y1;
            y1 = y0;
            return y0;
        }
    };

    static Quad select(Mask keepNew, Quad fresh, Quad old) noexcept
    {
        return reinterpret_cast<Quad>((keepNew & reinterpret_cast<Mask>(fresh)) |
                                      (~keepNew & reinterpret_cast<Mask>(old)));
    }

    Lanes lanes;
    Quad older{}, newer{}; // outputs of the last two steps
};
} // namespace BiquadCascade
