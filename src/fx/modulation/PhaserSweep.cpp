/*
 * Runs the all-pass chains of one or two phaser channels over a piece. Each frame mixes the input
 * with the fed-back last output, sends the mix through a row of first-order all-pass stages that
 * share one coefficient, and scales the result. run picks the fused or the baseline form; the
 * baseline either takes the front ends along inside a paired loop or runs them first and goes on
 * to the plain chains. Chains of 4, 6 or 12 stages have fixed loops that need neighbouring stages
 * to agree on their shared state, and runAny covers the rest. The coefficients must be ready
 * before run is called.
 */
#include "fx/modulation/PhaserSweep.h"

#include "platform/VectorKernels.h"

#include <algorithm>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The chains of `Lanes` channels with `Stages` stages each, side by side in one loop so that
// their recursions overlap; every state in a local for the piece. The arithmetic of each lane
// is that of one channel alone: a stage's output is float(a u + u' - a y'), in double.
template <std::size_t Stages, bool Boosted, std::size_t Lanes> struct PhaserChains
{
    using Lane = PhaserSweep::Lane;

    // Needs chained(Stages) to be true for each lane. A stage's last output is not loaded on its
    // own, since the next stage's last input stands in for it; were the two different, the first
    // frame would use the wrong value. Front ends are not looked at here, so they must have run
    // already.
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
            // The product is formed once in double, in the same order as in runAny, so both loops
            // round alike.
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
                    // Slot k + 1 still holds the previous frame's value here, because stage k + 1
                    // overwrites it later. With a = -0.5 and clear states, an input of 1 leaves
                    // the first stage as -0.5 and the second as 0.25; if the next frame's u is 0,
                    // the first stage gives 1 - 0.25 = 0.75.
                    u = static_cast<float>(a * v + previous[l][k] - a * previous[l][k + 1]);
                    previous[l][k] = v;
                }
                // The last stage has no successor to record its output, so the extra slot does.
                previous[l][Stages] = u;
                memory[l] = u;
                lanes[l].out[i] = outputGain[l] * u;
            }
        }
        // With n = 0 there is no a[n - 1] to read, so a dummy 0 is passed together with a flag
        // that keeps it from being stored.
        for (std::size_t l = 0; l < Lanes; ++l)
            keep(*lanes[l].sweep, previous[l], memory[l], n > 0 ? lanes[l].a[n - 1] : 0.0f, n > 0);
    }

    // Writes each inner slot back twice, as one stage's output and the next stage's input, so the
    // sweep is chained afterwards. The coefficient stays as it was when no frame ran.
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

#if defined(__SSE2__)
namespace
{
// [l, r, 0, 0]
__m128 pairOf(float l, float r) noexcept
{
    return _mm_setr_ps(l, r, 0.0f, 0.0f);
}

// The front ends of two lanes in the halves of one vector, as PhaserFront::tick gives them.
struct FrontPair
{
    // Holds copies of both front ends for the length of a piece; the high-pass memories reach the
    // originals again only through keep.
    __m128 drive, highPass, lastIn, lastOut, pre, bias, lo, hi, post, a0, a1, a2, a3, a4;

    FrontPair(const PhaserFront& l, const PhaserFront& r) noexcept
        : drive(pairOf(l.drive, r.drive)), highPass(pairOf(l.highPass, r.highPass)),
          lastIn(pairOf(l.lastIn, r.lastIn)), lastOut(pairOf(l.lastOut, r.lastOut)),
          pre(pairOf(l.pre, r.pre)), bias(pairOf(l.bias, r.bias)), lo(pairOf(l.lo, r.lo)),
          hi(pairOf(l.hi, r.hi)), post(pairOf(l.post, r.post)), a0(pairOf(l.a0, r.a0)),
          a1(pairOf(l.a1, r.a1)), a2(pairOf(l.a2, r.a2)), a3(pairOf(l.a3, r.a3)), a4(pairOf(l.a4, r.a4))
    {
    }

    __m128 tick(__m128 in) noexcept
    {
        const __m128 x = _mm_mul_ps(in, drive);
        lastOut = _mm_mul_ps(highPass, _mm_add_ps(_mm_sub_ps(x, lastIn), lastOut));
        lastIn = x;
        // max(lo, v) is v < lo ? lo : v, and min(hi, m) is hi < m ? hi : m, NaNs as well.
        const __m128 u = _mm_min_ps(hi, _mm_max_ps(lo, _mm_add_ps(_mm_mul_ps(pre, lastOut), bias)));
        const __m128 u2 = _mm_mul_ps(u, u);
        const __m128 u3 = _mm_mul_ps(u2, u);
        const __m128 u4 = _mm_mul_ps(u3, u);
        // The terms are added from a0 upwards, one at a time, as in the scalar sum; regrouping
        // them would change the rounding.
        __m128 p = _mm_add_ps(a0, _mm_mul_ps(a1, u));
        p = _mm_add_ps(p, _mm_mul_ps(a2, u2));
        p = _mm_add_ps(p, _mm_mul_ps(a3, u3));
        p = _mm_add_ps(p, _mm_mul_ps(a4, u4));
        return _mm_mul_ps(post, p);
    }

    // Only the two memories change during a piece, so the gains and curve terms need no copying
    // back. Elements 2 and 3 are padding.
    void keep(PhaserFront& l, PhaserFront& r) const noexcept
    {
        alignas(16) float in[4], out[4];
        _mm_store_ps(in, lastIn);
        _mm_store_ps(out, lastOut);
        l.lastIn = in[0];
        r.lastIn = in[1];
        l.lastOut = out[0];
        r.lastOut = out[1];
    }
};
} // namespace

// Two lanes in the halves of one vector through the whole loop, with or without their front
// ends: each lane's operations and their order are those of one channel alone, so each gives
// the same samples.
template <std::size_t Stages, bool Boosted> struct PhaserChains<Stages, Boosted, 2>
{
    using Lane = PhaserSweep::Lane;

    // [l[i], r[i], 0, 0]
    static __m128 pair(const float* l, const float* r, int i) noexcept
    {
        // Loads single floats, so nothing beyond index i is read at the end of a buffer.
        return _mm_unpacklo_ps(_mm_load_ss(l + i), _mm_load_ss(r + i));
    }

    // Either both lanes have a front end or neither has: lane 0 decides, and the fronted loop
    // dereferences both pointers.
    static void run(const Lane* lanes, int n) noexcept
    {
        if (lanes[0].front != nullptr)
            runPair<true>(lanes, n);
        else
            runPair<false>(lanes, n);
    }

    template <bool Fronted> static void runPair(const Lane* lanes, int n) noexcept
    {
        const PhaserSweep& left = *lanes[0].sweep;
        const PhaserSweep& right = *lanes[1].sweep;
        const PhaserSettings& sl = *lanes[0].settings;
        const PhaserSettings& sr = *lanes[1].settings;
        // previous[k]: the last inputs of stage k; previous[Stages]: the last outputs.
        __m128d previous[Stages + 1];
        for (std::size_t k = 0; k < Stages; ++k)
            previous[k] = _mm_setr_pd(left.stages[k].previousInput, right.stages[k].previousInput);
        previous[Stages] =
            _mm_setr_pd(left.stages[Stages - 1].previousOutput, right.stages[Stages - 1].previousOutput);
        // A default front end fills the constructor's arguments when there is none to load; in
        // that case it is neither ticked nor kept.
        const PhaserFront none;
        FrontPair front(Fronted ? *lanes[0].front : none, Fronted ? *lanes[1].front : none);
        __m128 memory = pairOf(left.memory, right.memory);
        const __m128 inputGain = pairOf(sl.inputGain, sr.inputGain);
        const __m128 feedback = pairOf(sl.feedback, sr.feedback);
        const __m128 outputGain = pairOf(sl.outputGain, sr.outputGain);
        const __m128d wideGain = _mm_cvtps_pd(inputGain);
        const __m128d boostedFeedback = _mm_mul_pd(_mm_set1_pd(1.15), _mm_cvtps_pd(feedback));
        const float *inL = lanes[0].in, *inR = lanes[1].in, *aL = lanes[0].a, *aR = lanes[1].a;
        float *outL = lanes[0].out, *outR = lanes[1].out;
        for (int i = 0; i < n; ++i)
        {
            // Both inputs are loaded before either output is stored, so a lane may write over its
            // own input.
            const __m128 x = Fronted ? front.tick(pair(inL, inR, i)) : pair(inL, inR, i);
            // The boosted mix is summed in double and rounded once, while the plain mix stays in
            // single precision throughout, as in the one-channel loops.
            __m128 u = Boosted ? _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(wideGain, _mm_cvtps_pd(x)),
                                                         _mm_mul_pd(boostedFeedback, _mm_cvtps_pd(memory))))
                               : _mm_add_ps(_mm_mul_ps(inputGain, x), _mm_mul_ps(feedback, memory));
            const __m128d a = _mm_cvtps_pd(pair(aL, aR, i));
#pragma GCC unroll 12
            for (std::size_t k = 0; k < Stages; ++k)
            {
                const __m128d v = _mm_cvtps_pd(u);
                // The conversion to single precision after every stage is part of the result;
                // carrying u on in double would give other samples than one channel alone.
                u = _mm_cvtpd_ps(
                    _mm_sub_pd(_mm_add_pd(_mm_mul_pd(a, v), previous[k]), _mm_mul_pd(a, previous[k + 1])));
                previous[k] = v;
            }
            previous[Stages] = _mm_cvtps_pd(u);
            memory = u;
            const __m128 y = _mm_mul_ps(outputGain, u);
            _mm_store_ss(outL + i, y);
            // The shuffle brings element 1, the second lane's sample, into the position that the
            // scalar store writes.
            _mm_store_ss(outR + i, _mm_shuffle_ps(y, y, 1));
        }
        if (Fronted)
            front.keep(*lanes[0].front, *lanes[1].front);
        keepBoth(lanes, previous, memory, n);
    }

    // Splits the vectors into one state array per lane and passes them to the one-lane keep, so
    // paired and single runs leave a sweep in the same form.
    static void keepBoth(const Lane* lanes, const __m128d* previous, __m128 memory, int n) noexcept
    {
        double both[2][Stages + 1];
        for (std::size_t k = 0; k <= Stages; ++k)
        {
            _mm_store_sd(&both[0][k], previous[k]);
            _mm_storeh_pd(&both[1][k], previous[k]);
        }
        alignas(16) float m[4];
        _mm_store_ps(m, memory);
        for (std::size_t l = 0; l < 2; ++l)
            PhaserChains<Stages, Boosted, 1>::keep(*lanes[l].sweep, both[l], m[l],
                                                   n > 0 ? lanes[l].a[n - 1] : 0.0f, n > 0);
    }
};
namespace
{
constexpr bool kPairedFronts = true;
} // namespace
#else
namespace
{
// The general two-lane chain ignores front ends, so the paired route must stay off here and
// runBaseline applies them beforehand.
constexpr bool kPairedFronts = false;
} // namespace
#endif

namespace
{
// Lane 0 chooses the feedback form for all lanes, so a pair has to pass sameChain first.
template <std::size_t Stages, std::size_t Lanes> void runFixed(const PhaserSweep::Lane* lanes, int n) noexcept
{
    if (lanes[0].settings->boostedFeedback)
        PhaserChains<Stages, true, Lanes>::run(lanes, n);
    else
        PhaserChains<Stages, false, Lanes>::run(lanes, n);
}

// Turns the run-time stage count into a template argument. For a count without a fixed loop it
// returns false before touching any state or output, so the caller can still run the lanes another
// way.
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

// Gains, feedback amounts and coefficients may differ between paired lanes because they are held
// per lane; the stage count and feedback form are built into the loop and may not.
bool sameChain(const PhaserSettings& a, const PhaserSettings& b) noexcept
{
    return a.stages == b.stages && a.boostedFeedback == b.boostedFeedback;
}

// Must list the same counts as the switch in runKnown: runBaseline relies on this answer and
// ignores what runKnown returns, so a count listed only here would leave the output unwritten.
bool knownCount(int stages) noexcept
{
    return stages == 4 || stages == 6 || stages == 12;
}
} // namespace

void PhaserSweep::run(const Lane* lanes, int count, int n) noexcept
{
    if (vexa::vec::fusedForms())
        runFused(lanes, count, n);
    else
        runBaseline(lanes, count, n);
}

// True when the lanes can go straight into one fixed loop: the same chain form, a stage count with
// a loop of its own, and states that are already joined.
bool PhaserSweep::fixedChains(const Lane* lanes, int count) noexcept
{
    for (int l = 0; l < count; ++l)
        if (!sameChain(*lanes[0].settings, *lanes[l].settings) || !knownCount(lanes[l].settings->stages) ||
            !lanes[l].sweep->chained(lanes[l].settings->stages))
            return false;
    return true;
}

void PhaserSweep::runBaseline(const Lane* lanes, int count, int n) noexcept
{
    // A pair with a front end on one lane only takes the general route below.
    const bool fronted = count == 2 && lanes[0].front != nullptr && lanes[1].front != nullptr;
    if (kPairedFronts && fronted && n > 0 && fixedChains(lanes, 2))
    {
        runKnown<2>(lanes, n);
        return;
    }
    // Elsewhere the front ends run first, each over its lane's piece.
    float fronts[2][kPiece];
    // Works on copies of the lanes, so the caller's descriptors keep their input and front end
    // pointers.
    Lane given[2];
    for (int l = 0; l < count && l < 2; ++l)
    {
        given[l] = lanes[l];
        if (lanes[l].front != nullptr)
        {
            // The result goes to a local buffer, leaving the caller's input untouched; that buffer
            // limits n to kPiece. Clearing the pointer afterwards marks the front end as done.
            lanes[l].front->process(lanes[l].in, fronts[l], n);
            given[l].in = fronts[l];
            given[l].front = nullptr;
        }
    }
    runPlain(given, count, n);
}

void PhaserSweep::runPlain(const Lane* lanes, int count, int n) noexcept
{
    // The one-state form of the chains needs each stage's last input to be its neighbour's last
    // output; a stage count raised since the last frame leaves them apart, and one frame of the
    // general loop joins them up again.
    int from = 0;
    // One unjoined lane sends both through the extra frame, so that they go on from the same
    // offset. Going from 4 to 6 stages, for example, can leave stage 4 with an old input that
    // differs from stage 3's latest output.
    for (int l = 0; l < count; ++l)
        if (n > 0 && !lanes[l].sweep->chained(lanes[l].settings->stages))
            from = 1;
    if (from > 0)
        for (int l = 0; l < count; ++l)
            runAny(lanes[l], 1);
    Lane rest[2];
    for (int l = 0; l < count && l < 2; ++l)
        rest[l] = {lanes[l].sweep,    lanes[l].settings,   lanes[l].in + from,
                   lanes[l].a + from, lanes[l].out + from, nullptr};
    // A piece of one frame may leave n at 0; the fixed loops then write the states back unchanged
    // and keep the coefficient runAny stored.
    n -= from;
    if (count == 2 && sameChain(*rest[0].settings, *rest[1].settings) && runKnown<2>(rest, n))
        return;
    // Reached by a single lane, by lanes with different chain forms and by stage counts without a
    // fixed loop; each lane then finds its own way.
    for (int l = 0; l < count && l < 2; ++l)
        if (!runKnown<1>(rest + l, n))
            runAny(rest[l], n);
}

// Exact comparison is right here, since joined neighbours hold the very same stored value. A count
// of 1 or less has no neighbours to compare and gives true.
bool PhaserSweep::chained(int count) const noexcept
{
    for (int k = 1; k < count && k < kMaxStages; ++k)
        if (stages[static_cast<std::size_t>(k)].previousInput !=
            stages[static_cast<std::size_t>(k - 1)].previousOutput)
            return false;
    return true;
}

// The reference form for any stage count, with separate input and output memories per stage, so it
// needs no joined states and leaves them joined after one frame. Counts above kMaxStages are cut
// to it; with none, the input mix goes straight to the feedback memory and the output.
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
            // The old output must be used before the lines below replace it.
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
    // Written as a negation so that a NaN rate is caught along with zero and negative ones.
    if (!(rate > 0.0f))
        return kNever;
    const auto reaches = [rate, fs](int32_t next) noexcept { return static_cast<float>(next) * rate >= fs; };
    // The upper clamp keeps the conversion within int32_t, and the lower one keeps the count at 1
    // or more.
    auto m =
        static_cast<int32_t>(std::clamp(static_cast<double>(fs) / static_cast<double>(rate), 1.0, 2.0e9));
    // Rounding can put the quotient on either side, so the search goes down first and then up. At
    // 44100 Hz a rate of 8 starts from 5512, where 5512 x 8 = 44096 falls short, and ends at 5513
    // with 44104.
    while (m > 1 && reaches(m - 1))
        --m;
    // The bound stops the count before it could overflow.
    while (m < kNever && !reaches(m))
        ++m;
    return m;
}

// Takes LFO values in t and replaces them with the stage coefficients.
void PhaserSweep::sweepPiece(float* t, int n, const PhaserSettings& s, float fs) noexcept
{
    const float depth = s.depth, offset = s.offset;
    // At 44.1 kHz, or with the correction switched off, the coefficients are used as they come;
    // testing this once keeps the choice out of the loops.
    if (!s.correctRate || fs == 44100.0f)
    {
        for (int i = 0; i < n; ++i)
            t[i] = sweepCoefficient(t[i], depth, offset);
        return;
    }
    for (int i = 0; i < n; ++i)
        t[i] = corrected(sweepCoefficient(t[i], depth, offset), fs);
}

// Leaves the feedback memory and the stored coefficients alone. With all states at zero the stages
// count as chained for any stage count, so the next piece needs no joining frame.
void PhaserSweep::clearStages() noexcept
{
    for (Stage& st : stages)
    {
        st.previousInput = 0.0;
        st.previousOutput = 0.0;
    }
}
