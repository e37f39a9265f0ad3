/*
 * Builds and runs four biquads in series for each channel. design() gives both channels the same
 * coefficients, and processBoth relies on that by reading them from channel 0 alone. Both ways of
 * running copy the sections out of the filters, work on the copies and store the state at the end
 * of the block, so blocks may switch between them and still carry on from the same histories.
 */
#include "fx/modulation/VoicingEqualiser.h"

#include "dsp/BiquadCascade.h"

void VoicingEqualiser::design() noexcept
{
    for (auto& f : filters)
    {
        f[0].setHP(0.0f, 80.0f, 1.24f);
        f[1].setPK(-4.05f, 251.0f, 1.0f);
        f[2].setPK(1.92f, 774.0f, 0.38f);
        f[3].setPK(-2.69f, 1600.0f, 1.0f);
    }
}

void VoicingEqualiser::process(int channel, float* x, int n) noexcept
{
    auto& f = filters[static_cast<size_t>(channel)];
    BiquadCascade::Sections s = BiquadCascade::stepsOf(f);
    BiquadCascade::run(s, x, n);
    BiquadCascade::keep(f, s);
}

// The two channels' filters have the same coefficients: each stage runs both channels in the
// lanes of one vector, operation for operation as BiquadStep::tick, so with the same samples.
void VoicingEqualiser::processBoth(float* left, float* right, int n) noexcept
{
    using Pair = float __attribute__((vector_size(8)));
    struct Lanes
    {
        Pair b0, b1, b2, a1, a2, x1, x2, y1, y2;
    };
    std::array<Lanes, 4> st;
    for (size_t k = 0; k < 4; ++k)
    {
        const BiquadStep l = filters[0][k].blockStep(), r = filters[1][k].blockStep();
        // Lane 0 is left and lane 1 right: the coefficients are channel 0's twice over, the
        // histories each channel's own.
        st[k] = {Pair{l.b0, l.b0}, Pair{l.b1, l.b1}, Pair{l.b2, l.b2}, Pair{l.a1, l.a1}, Pair{l.a2, l.a2},
                 Pair{l.x1, r.x1}, Pair{l.x2, r.x2}, Pair{l.y1, r.y1}, Pair{l.y2, r.y2}};
    }
    for (int i = 0; i < n; ++i)
    {
        Pair x = {left[i], right[i]};
        for (Lanes& f : st)
        {
            const Pair y = f.b0 * x + f.b1 * f.x1 + f.b2 * f.x2 - f.a1 * f.y1 - f.a2 * f.y2;
            f.x2 = f.x1;
            f.x1 = x;
            f.y2 = f.y1;
            f.y1 = y;
            x = y;
        }
        left[i] = x[0];
        right[i] = x[1];
    }
    for (size_t k = 0; k < 4; ++k)
        for (size_t c = 0; c < 2; ++c)
        {
            // The step is read afresh so that just the four history values in it change before it
            // goes back.
            BiquadStep step = filters[c][k].blockStep();
            const Lanes& f = st[k];
            step.x1 = f.x1[c];
            step.x2 = f.x2[c];
            step.y1 = f.y1[c];
            step.y2 = f.y2[c];
            filters[c][k].keepBlockHistory(step);
        }
}
