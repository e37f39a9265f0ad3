#include "fx/modulation/PhaserSweep.h"

#include <algorithm>
#include <limits>

// The chains of `Lanes` channels with `Stages` stages each, side by side in one loop so that
// their recursions overlap; every state in a local for the piece. The arithmetic of each lane
// is that of one channel alone: a stage's output is float(a u + u' - a y'), in double.
template <std::size_t Stages, bool Boosted, std::size_t Lanes> struct PhaserChains
{
    using Lane = PhaserSweep::Lane;

    static void run(const Lane* lanes, int n) noexcept
    {
        // previous[l][k]: the last input of stage k; previous[l][Stages]: the last output.
        double previous[Lanes][Stages + 1];
        float memory[Lanes], inputGain[Lanes], feedback[Lanes], outputGain[Lanes];
        double boostedFeedback[Lanes];
        for (std::size_t l = 0; l < Lanes; ++l)
        {
            const PhaserSweep& sw = *lanes[l].sweep;
            const PhaserSettings& s = *lanes[l].settings;
            for (std::size_t k = 0; k < Stages; ++k)
                previous[l][k] = sw.stages[k].previousInput;
            previous[l][Stages] = sw.stages[Stages - 1].previousOutput;
            memory[l] = sw.memory;
            inputGain[l] = s.inputGain;
            feedback[l] = s.feedback;
            outputGain[l] = s.outputGain;
            boostedFeedback[l] = 1.15 * static_cast<double>(s.feedback);
        }
        for (int i = 0; i < n; ++i)
        {
#pragma GCC unroll 2
            for (std::size_t l = 0; l < Lanes; ++l)
            {
                const float x = lanes[l].in[i];
                float u = Boosted ? static_cast<float>(static_cast<double>(inputGain[l]) * x +
                                                       boostedFeedback[l] * memory[l])
                                  : inputGain[l] * x + feedback[l] * memory[l];
                const double a = lanes[l].a[i];
#pragma GCC unroll 12
                for (std::size_t k = 0; k < Stages; ++k)
                {
                    const double v = u;
                    u = static_cast<float>(a * v + previous[l][k] - a * previous[l][k + 1]);
                    previous[l][k] = v;
                }
                previous[l][Stages] = u;
                memory[l] = u;
                lanes[l].out[i] = outputGain[l] * u;
            }
        }
        for (std::size_t l = 0; l < Lanes; ++l)
            keep(*lanes[l].sweep, previous[l], memory[l], n > 0 ? lanes[l].a[n - 1] : 0.0f, n > 0);
    }

    static void keep(PhaserSweep& sw, const double* previous, float memory, float a, bool ran) noexcept
    {
        for (std::size_t k = 0; k < Stages; ++k)
        {
            PhaserSweep::Stage& st = sw.stages[k];
            st.previousInput = previous[k];
            st.previousOutput = previous[k + 1];
            if (ran)
                st.coefficient = a;
        }
        sw.memory = memory;
    }
};

namespace
{
template <std::size_t Stages, std::size_t Lanes> void runFixed(const PhaserSweep::Lane* lanes, int n) noexcept
{
    if (lanes[0].settings->boostedFeedback)
        PhaserChains<Stages, true, Lanes>::run(lanes, n);
    else
        PhaserChains<Stages, false, Lanes>::run(lanes, n);
}

template <std::size_t Lanes> bool runKnown(const PhaserSweep::Lane* lanes, int n) noexcept
{
    switch (lanes[0].settings->stages)
    {
    case 4:
        runFixed<4, Lanes>(lanes, n);
        return true;
    case 6:
        runFixed<6, Lanes>(lanes, n);
        return true;
    case 12:
        runFixed<12, Lanes>(lanes, n);
        return true;
    default:
        return false;
    }
}

bool sameChain(const PhaserSettings& a, const PhaserSettings& b) noexcept
{
    return a.stages == b.stages && a.boostedFeedback == b.boostedFeedback;
}
} // namespace

void PhaserSweep::run(const Lane* lanes, int count, int n) noexcept
{
    // The one-state form of the chains needs each stage's last input to be its neighbour's last
    // output; a stage count raised since the last frame leaves them apart, and one frame of the
    // general loop joins them up again.
    int from = 0;
    for (int l = 0; l < count; ++l)
        if (n > 0 && !lanes[l].sweep->chained(lanes[l].settings->stages))
            from = 1;
    if (from > 0)
        for (int l = 0; l < count; ++l)
            runAny(lanes[l], 1);
    Lane rest[2];
    for (int l = 0; l < count && l < 2; ++l)
        rest[l] = {lanes[l].sweep, lanes[l].settings, lanes[l].in + from, lanes[l].a + from,
                   lanes[l].out + from};
    n -= from;
    if (count == 2 && sameChain(*rest[0].settings, *rest[1].settings) && runKnown<2>(rest, n))
        return;
    for (int l = 0; l < count && l < 2; ++l)
        if (!runKnown<1>(rest + l, n))
            runAny(rest[l], n);
}

bool PhaserSweep::chained(int count) const noexcept
{
    for (int k = 1; k < count && k < kMaxStages; ++k)
        if (stages[static_cast<std::size_t>(k)].previousInput !=
            stages[static_cast<std::size_t>(k - 1)].previousOutput)
            return false;
    return true;
}

void PhaserSweep::runAny(const Lane& lane, int n) noexcept
{
    PhaserSweep& sw = *lane.sweep;
    const PhaserSettings& s = *lane.settings;
    const int count = s.stages < kMaxStages ? s.stages : kMaxStages;
    for (int i = 0; i < n; ++i)
    {
        const float x = lane.in[i];
        float u = s.boostedFeedback ? static_cast<float>(static_cast<double>(s.inputGain) * x +
                                                         1.15 * static_cast<double>(s.feedback) * sw.memory)
                                    : s.inputGain * x + s.feedback * sw.memory;
        const double a = lane.a[i];
        for (int k = 0; k < count; ++k)
        {
            Stage& st = sw.stages[static_cast<std::size_t>(k)];
            const auto y = static_cast<float>(a * u + st.previousInput - a * st.previousOutput);
            st.coefficient = a;
            st.previousInput = u;
            st.previousOutput = y;
            u = y;
        }
        sw.memory = u;
        lane.out[i] = s.outputGain * u;
    }
}

// float(next) * rate grows with next, so the first next that reaches fs lies a step or two from
// the quotient.
int32_t PhaserSweep::wrapCount(float rate, float fs) noexcept
{
    constexpr int32_t kNever = std::numeric_limits<int32_t>::max();
    if (!(rate > 0.0f))
        return kNever;
    const auto reaches = [rate, fs](int32_t next) noexcept { return static_cast<float>(next) * rate >= fs; };
    auto m =
        static_cast<int32_t>(std::clamp(static_cast<double>(fs) / static_cast<double>(rate), 1.0, 2.0e9));
    while (m > 1 && reaches(m - 1))
        --m;
    while (m < kNever && !reaches(m))
        ++m;
    return m;
}

void PhaserSweep::sweepPiece(float* t, int n, const PhaserSettings& s, float fs) noexcept
{
    const float depth = s.depth, offset = s.offset;
    if (!s.correctRate || fs == 44100.0f)
    {
        for (int i = 0; i < n; ++i)
            t[i] = sweepCoefficient(t[i], depth, offset);
        return;
    }
    for (int i = 0; i < n; ++i)
        t[i] = corrected(sweepCoefficient(t[i], depth, offset), fs);
}

void PhaserSweep::clearStages() noexcept
{
    for (Stage& st : stages)
    {
        st.previousInput = 0.0;
        st.previousOutput = 0.0;
    }
}
