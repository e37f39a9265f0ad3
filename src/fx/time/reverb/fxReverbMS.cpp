/*
 * Runs a one-channel reverb: a gliding pre-delay feeds both an early tap line and the reverb
 * engine, and a last pass shelves, weights, filters and meters their sum and adds the dry signal.
 * Blocks are cut into pieces, for which prepare() fills the dry copy, the delayed signal and
 * m_fEarly, the engine writes out, and the mix then overwrites out. Two instances can go through
 * the same steps side by side when their frame counts agree. Parameters are turned into gains,
 * delay targets and filter designs when they are set; the filters' running history is kept apart
 * from the designs, so a change leaves the sound in progress intact.
 */
#include "fx/time/reverb/fxReverbMS.h"

#include "dsp/FxFormat.h"
#include "fx/time/reverb/StereoSteps.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <emmintrin.h>

namespace
{
// 9 and 10 are frequencies in Hz.
constexpr FxParameterSpec kParameters[fxReverbMS::kNumParameters] = {{0.0f},
                                                                     {0.0f},
                                                                     {0.83f},
                                                                     {0.5f},
                                                                     {0.5f},
                                                                     {0.5f},
                                                                     {0.0f},
                                                                     {0.0f},
                                                                     {0.002f},
                                                                     {22.0f, 0.0f, 100000.0f},
                                                                     {22000.0f, 0.0f, 100000.0f},
                                                                     {1.0f},
                                                                     {0.0f},
                                                                     {0.0f}};
// Parameter 0 asks for 100 ms at a value of 1, so the line has room to spare: at 44100 Hz it holds
// 5292 samples for a delay of 4410.
constexpr float kPreDelaySeconds = 0.12f;
// The pass filters stay below half the rate (a design above it is unstable) and above 1 Hz.
constexpr float kHighestCutoff = 0.4999f;
constexpr float kLowestCutoff = 1.0f;

// The designer's coefficients; the step's history stays.
void takeDesign(BiquadStep& step, const FiltBiQuad& designer) noexcept
{
    // blockStep() brings the designer's own history too, so copying the whole step would replace
    // the history that the mix is running on.
    const BiquadStep d = designer.blockStep();
    step.b0 = d.b0;
    step.b1 = d.b1;
    step.b2 = d.b2;
    step.a1 = d.a1;
    step.a2 = d.a2;
}
} // namespace

namespace
{
// Per mode: room-size range, damping range, engine wet and dry, early-reflection shelf and wet
// shelf (dB, Hz, slope argument).
constexpr float kModes[3][12] = {
    {0.3f, 0.7f, 0.65f, 0.95f, 0.5f, 0.4932f, -12.5f, 1500.0f, 2.0f, -6.0f, 4500.0f, 2.0f},
    {0.6f, 0.85f, 0.6f, 0.95f, 0.6f, 0.49f, -12.5f, 1424.0f, 1.0f, -4.0f, 4500.0f, 1.0f},
    {0.8f, 0.96f, 0.5f, 0.95f, 0.7f, 0.49f, -12.5f, 1424.0f, 2.0f, -1.5f, 6000.0f, 2.0f}};
} // namespace

void fxReverbMS::delayLine::resize(float rate)
{
    // At least two samples are kept, so that interpolation has a neighbour to read. assign() also
    // silences what the line held.
    m_buffer.assign(static_cast<size_t>(std::max(2.0f, std::ceil(kPreDelaySeconds * rate))), 0.0f);
    m_iWrite = 0;
    setTarget(m_fTarget);
    // The new line may be shorter than the current delay. Both the target and the glide must lie
    // within it, or adding the length once in run() would not bring a read position back into
    // range.
    m_fSmoothed = std::min(m_fSmoothed, m_fTarget);
}

void fxReverbMS::delayLine::clear() noexcept
{
    // The write position and the glide stay as they are; only the stored samples go.
    std::fill(m_buffer.begin(), m_buffer.end(), 0.0f);
}

void fxReverbMS::delayLine::setTarget(float samples) noexcept
{
    // The longest usable delay is the length less one: a delay of the full length would wrap round
    // to the sample just written and sound like none at all.
    m_fTarget = std::clamp(samples, 0.0f, static_cast<float>(length() - 1));
}

namespace
{
// x0 (1 - f) + f x1 in double precision for four samples, rounded to float.
inline __m128 interpolated(__m128 x0, __m128 x1, __m128 f) noexcept
{
    // A vector holds two doubles, so four samples take two halves. The steps are those of run()'s
    // single-sample loop, so a sample does not depend on which of the two paths handled it.
    const auto half = [](__m128 a, __m128 b, __m128 fraction) noexcept
    {
        const __m128d fd = _mm_cvtps_pd(fraction);
        return _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(a), _mm_sub_pd(_mm_set1_pd(1.0), fd)),
                                       _mm_mul_pd(fd, _mm_cvtps_pd(b))));
    };
    const auto high = [](__m128 v) noexcept { return _mm_movehl_ps(v, v); };
    return _mm_movelh_ps(half(x0, x1, f), half(high(x0), high(x1), high(f)));
}
} // namespace

// Expects n to be a multiple of four and the run to end before the line wraps, both arranged by
// run(). It leaves m_iWrite alone; the caller moves the position on.
template <bool Scaled>
void fxReverbMS::delayLine::steadyGroups(const float* src, float* copy, float* dst, float* scaled, float gain,
                                         int n) noexcept
{
    // process()'s per-sample arithmetic at a fixed delay, lane by lane. The write position is a
    // local: a store into the line could otherwise be taken to move it, and each group reload it.
    float* buffer = m_buffer.data();
    const int size = length();
    const int start = m_iWrite;
    if (m_fTarget == 0.0f)
    {
        // Each sample reads itself and, at weight zero, the next position before it is written.
        // x + 0 x next in single precision has the bits of the double sum: both are x, a zero
        // of the sign the sum of zeros gives, or the same NaN.
        for (int i = 0; i < n; i += 4)
        {
            // The load of next reaches write + 4, which is why run() holds one position back here:
            // in a line of 5292 samples a group at 5288 would read one past the end.
            const int write = start + i;
            const __m128 next = _mm_loadu_ps(buffer + write + 1);
            const __m128 x = _mm_loadu_ps(src + i);
            _mm_storeu_ps(buffer + write, x);
            if constexpr (Scaled)
                _mm_storeu_ps(copy + i, x);
            const __m128 y = _mm_add_ps(x, _mm_mul_ps(_mm_setzero_ps(), next));
            _mm_storeu_ps(dst + i, y);
            if constexpr (Scaled)
                _mm_storeu_ps(scaled + i, _mm_mul_ps(y, _mm_set1_ps(gain)));
        }
        return;
    }
    const __m128 delay = _mm_set1_ps(m_fTarget), fsize = _mm_set1_ps(static_cast<float>(size));
    const __m128i sizes = _mm_set1_epi32(size), ones = _mm_set1_epi32(1);
    for (int i = 0; i < n; i += 4)
    {
        const int write = start + i;
        const __m128 x = _mm_loadu_ps(src + i);
        // The store has to come before the reads below, because at short delays a later lane reads
        // what an earlier one has just written: at a delay of one sample lane 1 reads lane 0's
        // input.
        _mm_storeu_ps(buffer + write, x);
        if constexpr (Scaled)
            _mm_storeu_ps(copy + i, x);
        __m128 p = _mm_sub_ps(
            _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(write), _mm_setr_epi32(0, 1, 2, 3))), delay);
        // Only lanes that fall before the start get the length added. With 5292 samples, position
        // 100 and a delay of 441, lane 0 goes from -341 to 4951.
        const __m128 negative = _mm_cmplt_ps(p, _mm_setzero_ps());
        p = _mm_or_ps(_mm_andnot_ps(negative, p), _mm_and_ps(negative, _mm_add_ps(p, fsize)));
        __m128i i0 = _mm_cvttps_epi32(p);
        __m128 fraction = _mm_sub_ps(p, _mm_cvtepi32_ps(i0));
        // A tiny negative position plus the length can round to the length itself: -0.0001 + 5292
        // is 5292 in single precision. Such a lane reads position 0 at fraction 0 instead of
        // running off the end.
        const __m128i beyond = _mm_cmpgt_epi32(i0, _mm_sub_epi32(sizes, ones));
        i0 = _mm_andnot_si128(beyond, i0);
        fraction = _mm_andnot_ps(_mm_castsi128_ps(beyond), fraction);
        __m128i i1 = _mm_add_epi32(i0, ones);
        // The neighbour of the last position is the first one, so an index equal to the length
        // becomes 0.
        i1 = _mm_andnot_si128(_mm_cmpeq_epi32(i1, sizes), i1);
        // SSE2 has no gathered load, so the indices go through memory and the samples are fetched
        // one by one.
        alignas(16) int at0[4], at1[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at0), i0);
        _mm_store_si128(reinterpret_cast<__m128i*>(at1), i1);
        const __m128 b0 = _mm_setr_ps(buffer[at0[0]], buffer[at0[1]], buffer[at0[2]], buffer[at0[3]]);
        const __m128 b1 = _mm_setr_ps(buffer[at1[0]], buffer[at1[1]], buffer[at1[2]], buffer[at1[3]]);
        const __m128 y = interpolated(b0, b1, fraction);
        _mm_storeu_ps(dst + i, y);
        if constexpr (Scaled)
            _mm_storeu_ps(scaled + i, _mm_mul_ps(y, _mm_set1_ps(gain)));
    }
}

void fxReverbMS::delayLine::process(const float* src, float* dst, int n) noexcept
{
    // With Scaled false the code touching copy and scaled is not compiled, so the null pointers
    // are not used.
    run<false>(src, nullptr, dst, nullptr, 0.0f, n);
}

void fxReverbMS::delayLine::processScaled(const float* src, float* copy, float* dst, float* scaled,
                                          float gain, int n) noexcept
{
    // One pass yields the untouched input in copy, the delayed signal in dst and that signal times
    // gain in scaled, which spares two further loops over the piece.
    run<true>(src, copy, dst, scaled, gain, n);
}

template <bool Scaled>
void fxReverbMS::delayLine::run(const float* src, float* copy, float* dst, float* scaled, float gain,
                                int n) noexcept
{
    const int size = length();
    const auto fsize = static_cast<float>(size);
    // Locals: a store into the line could otherwise be taken to change the members.
    float* buffer = m_buffer.data();
    const float target = m_fTarget;
    float smoothed = m_fSmoothed;
    int write = m_iWrite;
    // At the target the glide stays there (the step is exactly zero): the samples then need
    // no step each, and no sample waits on the one before it.
    const bool gliding = smoothed != target;
    if (!gliding && n > 0)
        smoothed = target;
    int i = 0;
    // The upper limit protects old samples. At a delay of the length less three, lane 0 would want
    // the sample at write + 3, which its own group has already overwritten.
    if (!gliding && (target == 0.0f || (target >= 1.0f && target <= fsize - 5.0f)))
    {
        // Four samples at a time up to the write position's wrap (without a delay, up to the
        // position before it); at a delay of at least one sample and some short of the line's
        // length none of the four reads what a later one of them writes.
        const int steady = std::min(n, size - write - (target == 0.0f ? 1 : 0)) & ~3;
        // The count is rounded down to whole groups. In a line of 5292 samples at position 5250,
        // 64 samples give 42 before the wrap and so 40 here; the loop below takes the other 24,
        // across the wrap.
        steadyGroups<Scaled>(src, copy, dst, scaled, gain, steady);
        i = steady;
        write += steady;
        if (write == size)
            write = 0;
    }
    for (; i < n; ++i)
    {
        // Near the target a step below the value's resolution would leave the delay short of
        // it for ever: it then becomes the target.
        if (gliding)
        {
            // Each sample covers a hundredth of the remaining distance, so a change from 0 to 441
            // samples goes to 4.41, then about 8.78, and slows as it nears the target. Jumping at
            // once would click.
            const float next = smoothed + (target - smoothed) * 0.01f;
            smoothed = next == smoothed || std::fabs(target - next) < 0.0001f ? target : next;
        }
        // Writing before reading lets a delay of zero return the current sample.
        buffer[write] = src[i];
        if constexpr (Scaled)
            copy[i] = src[i];
        float p = static_cast<float>(write) - smoothed;
        // One addition is enough, because the delay is at most the length less one.
        if (p < 0.0f)
            p += fsize;
        // p is never negative (the delay stays within the line), so truncation is its floor.
        int i0 = static_cast<int>(p);
        float fraction = p - static_cast<float>(i0);
        if (i0 >= size)
        {
            // Adding the length to a tiny negative position can round up to the length, which is
            // not a valid index; the position it stands for is the start of the line.
            i0 = 0;
            fraction = 0.0f;
        }
        const int i1 = i0 + 1 == size ? 0 : i0 + 1;
        dst[i] = static_cast<float>(static_cast<double>(buffer[i0]) * (1.0 - fraction) +
                                    static_cast<double>(fraction) * buffer[i1]);
        if constexpr (Scaled)
            scaled[i] = dst[i] * gain;
        if (++write == size)
            write = 0;
    }
    // The glide and the position carry over, so the next piece continues without a seam.
    m_fSmoothed = smoothed;
    m_iWrite = write;
}

fxReverbMS::fxReverbMS()
{
    std::printf("fxReverbMS fxReverbMS >> ");
    defineParameters(kParameters, RepeatedValues::Ignore);
    // The pre-delay gets its length here, before parameter 0 is applied below, because setTarget()
    // clamps to the length it finds.
    onSampleRateChanged();
    reapplyParameters({10, 9, 8, 3, 0, 1, 2, 4, 5, 7, 11});
    m_bWetOnly = false;
    m_fDryPeak = m_fWetPeak = 0.0f;
}

void fxReverbMS::setParameter(int index, float value)
{
    std::printf("fxReverbMS setParameter >> index:%d, newValue:%f\n", index, static_cast<double>(value));
    FxCommon::setParameter(index, value);
}

float fxReverbMS::getParameter(int index)
{
    std::printf("fxReverbMS getParameter >> %d\n", index);
    if (index >= kNumParameters)
    {
        std::printf("fxReverbMS getParameter <<");
        return 0.0f;
    }
    const float v = FxCommon::getParameter(index);
    std::printf("fxReverbMS getParameter << %f\n", static_cast<double>(v));
    return v;
}

void fxReverbMS::applyParameter(int index, float value) noexcept
{
    switch (index)
    {
    case 0:
        // 0.5 means 50 ms, or 2205 samples at 44100 Hz. Only the target moves; run() glides
        // towards it.
        m_fPreDelayMs = 100.0f * value;
        m_preDelay.setTarget(LibCommon::sampleRate * (m_fPreDelayMs / 1000.0f));
        break;
    case 1:
        m_fDamping = value;
        applyDamping();
        break;
    case 2:
        // The range runs from -30 dB at 0 to +6 dB at 1. 0.83 gives -0.12 dB, a gain of about
        // 0.986.
        m_fEarlyDb = static_cast<float>(36.0 * static_cast<double>(value) - 30.0);
        m_fEarlyGain = std::pow(10.0f, m_fEarlyDb / 20.0f);
        break;
    case 3:
        m_fRoom = value;
        applyRoom();
        break;
    case 4:
        m_fDryLevel = value;
        break;
    case 5:
        m_fWetLevel = value;
        break;
    case 7:
        m_bWetOnly = value > 0.5f;
        break;
    case 8:
        chooseMode(value);
        break;
    case 9:
        setPassFilter(false, value);
        break;
    case 10:
        setPassFilter(true, value);
        break;
    default:
        break;
    }
}

void fxReverbMS::applyRoom() noexcept
{
    // The mode sets the ends and the parameter moves between them: with 0.8 and 0.96, a room value
    // of 0.5 gives 0.88. It is worked out anew when either changes, so the two may be set in any
    // order.
    m_fRoomArgument = m_fRoomLow + (m_fRoomHigh - m_fRoomLow) * m_fRoom;
    m_reverb.setroomsize(m_fRoomArgument);
}

void fxReverbMS::applyDamping() noexcept
{
    // The parameter runs against the engine's damping: in mode 0 a value of 0 gives 0.95 and a
    // value of 1 gives 0.65.
    m_reverb.setdamp(m_fDampLow + (m_fDampHigh - m_fDampLow) * (1.0f - m_fDamping));
}

void fxReverbMS::setPassFilter(bool lowPass, float hz) noexcept
{
    // The upper limit follows the sample rate: 22000 Hz passes unchanged at 44100 Hz but becomes
    // about 15997 Hz at 32000 Hz. The design therefore has to be redone when the rate changes.
    const float cutoff = std::clamp(hz, kLowestCutoff, kHighestCutoff * LibCommon::sampleRate);
    if (lowPass)
    {
        m_lowPass.setLP(1.0f, cutoff, 3.0f);
        takeDesign(m_lowStep, m_lowPass);
    }
    else
    {
        m_highPass.setHP(1.0f, cutoff, 3.0f);
        takeDesign(m_highStep, m_highPass);
    }
}

void fxReverbMS::chooseMode(float value) noexcept
{
    // The mode number is stored in thousandths, so 0.002 selects mode 2; fractions are cut off, so
    // 0.0019 selects mode 1.
    const int k = static_cast<int>(1000.0f * value);
    std::printf("kMode:%f, mode:%d\n", static_cast<double>(value), m_iMode);
    m_iMode = k;
    std::printf("kMode:%f, mode:%d\n", static_cast<double>(value), m_iMode);
    // A number outside the table leaves the ranges, engine levels and shelves of the last valid
    // mode in place.
    if (k < 0 || k > 2)
        return;
    const float* m = kModes[k];
    m_fRoomLow = m[0];
    m_fRoomHigh = m[1];
    m_fDampLow = m[2];
    m_fDampHigh = m[3];
    // The room range has to be stored before this call, and the damping range before
    // applyDamping(), since both read it from the members.
    applyRoom();
    m_fReverbGain = 0.7f;
    applyDamping();
    m_reverb.setwet(m[4]);
    m_reverb.setdry(m[5]);
    m_earlyShelf.setHS(m[6], m[7], m[8]);
    // Only coefficients are taken over, so a mode can change while sound is running without
    // cutting the shelf's memory.
    takeDesign(m_earlyStep, m_earlyShelf);
    m_wetShelf.setHS(m[9], m[10], m[11]);
    m_wetShelfStep.take(m_wetShelf);
}

std::wstring fxReverbMS::getParameterText(int index)
{
    std::printf("fxReverbMS getParameterText >> %d\n", index);
    switch (index)
    {
    case 0:
        return wstringWithFormat(L"%1.0fms", static_cast<double>(m_fPreDelayMs));
    case 1:
        return wstringWithFormat(L"%1.1f", 10.0 * static_cast<double>(m_fDamping));
    case 2:
        return wstringWithFormat(L"%1.1fdB", static_cast<double>(m_fEarlyDb));
    case 3:
        return wstringWithFormat(L"%1.1f", 10.0 * static_cast<double>(m_fRoom));
    case 4:
        return wstringWithFormat(L"%1.0f%%", 100.0 * static_cast<double>(m_fDryLevel));
    case 5:
        return wstringWithFormat(L"%1.0f%%", 100.0 * static_cast<double>(m_fWetLevel));
    case 9:
    case 10:
        // The frequency itself, in Hz.
        return wstringWithFormat(L"%1.0fHz", static_cast<double>(FxCommon::getParameter(index)));
    default:
        // The test sits in the default branch because the indices named above are known to be
        // valid.
        if (index < 0 || index >= kNumParameters)
            return L"";
        return wstringWithFormat(L"%1.1f", 10.0 * static_cast<double>(FxCommon::getParameter(index)));
    }
}

void fxReverbMS::reset()
{
    m_taps.clear();
    m_reverb.mute();
    m_preDelay.clear();
    for (FiltBiQuad* f : {&m_earlyShelf, &m_wetShelf, &m_lowPass, &m_highPass})
        f->clearBuffer();
    // The mix runs on these steps, not on the designers cleared above, so their histories must be
    // cleared as well. Their coefficients stay, and no new design is needed.
    for (BiquadStep* s : {&m_earlyStep, &m_lowStep, &m_highStep})
        s->clearHistory();
    m_wetShelfStep.clearState();
    // The result is dropped: everything has been cleared already, so only the mark itself has to
    // go.
    m_guard.takePoisoned();
}

void fxReverbMS::onSampleRateChanged()
{
    std::printf("fxReverbMS onSampleRateChanged >> %f\n", static_cast<double>(LibCommon::sampleRate));
    m_taps.clear();
    m_preDelay.resize(LibCommon::sampleRate);
    m_reverb.setSampleRate(static_cast<int>(LibCommon::sampleRate));
    // The filters are designed from frequencies in Hz and the pre-delay is counted in samples, so
    // both depend on the rate. Parameter 0 needs the line resized first, and a valid mode brings
    // the damping with it.
    reapplyParameters({10, 9, 3, 8, 0});
}

void fxReverbMS::powerOn(bool on)
{
    std::printf("fxReverbMS::powerOn %d\n", on ? 1 : 0);
    FxCommon::powerOn(on);
    // Clearing at switch-off means that an old tail does not sound when the effect is switched on
    // again.
    if (!on)
        reset();
}

void fxReverbMS::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    // Beyond sparing work, this keeps a negative count from becoming a huge unsigned one below.
    if (p.iFrames <= 0 || p.iChannels <= 0)
        return;
    // Stays true only if every piece reports that its mix needs no finishing. The piece is called
    // on the left of &&, so that an earlier false cannot skip the processing of a later one.
    bool guarded = true;
    BlockChunks::forEach(
        static_cast<unsigned>(p.iFrames), [&](unsigned done, unsigned m) noexcept
        { guarded = processPiece(p.in[0] + done, p.out[0] + done, static_cast<int>(m)) && guarded; });
    if (!guarded)
        m_guard.finish(p.out[0], p.iFrames);
}

void fxReverbMS::processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                                  const IFxCommon::ProcessParam& theirs) noexcept
{
    // The cast is unchecked, so the caller must pass another fxReverbMS.
    auto& other = static_cast<fxReverbMS&>(twin);
    // The pair runs in lockstep over shared piece bounds, so differing lengths go to the base
    // class instead.
    if (mine.iFrames != theirs.iFrames || mine.iFrames <= 0)
    {
        FxCommon::processBlockTwin(twin, mine, theirs);
        return;
    }
    bool guarded = true;
    BlockChunks::forEach(static_cast<unsigned>(mine.iFrames),
                         [&](unsigned done, unsigned m) noexcept
                         {
                             guarded = processPiecePair(*this, mine.in[0] + done, mine.out[0] + done, other,
                                                        theirs.in[0] + done, theirs.out[0] + done,
                                                        static_cast<int>(m)) &&
                                       guarded;
                         });
    if (guarded)
        return;
    // One result covers both instances, so if any piece was left unfinished both outputs are gone
    // over.
    m_guard.finish(mine.out[0], mine.iFrames);
    other.m_guard.finish(theirs.out[0], theirs.iFrames);
}

void fxReverbMS::prepare(const float* in, float* dry, float* delayed, int n, float* scaled) noexcept
{
    // A non-null scaled asks for the engine's input gain to be applied here, for a caller whose
    // engine call expects its input already multiplied.
    if (scaled != nullptr)
    {
        m_preDelay.processScaled(in, dry, delayed, scaled, m_reverb.inputGain(), n);
    }
    else
    {
        // The dry signal is copied because the mix reads it after the engine has written out,
        // which may share memory with in.
        std::memcpy(dry, in, static_cast<size_t>(n) * sizeof(float));
        m_preDelay.process(dry, delayed, n);
    }
    // The taps listen after the pre-delay, so it holds back the early reflections and the reverb
    // alike.
    const float* feed = delayed;
    if (fused() && m_taps.tapsAtLeast(8))
        m_taps.processWide(feed, m_fEarly, n, 0.3);
    else
        m_taps.process([feed](int j) noexcept { return static_cast<double>(feed[j]); }, m_fEarly, n, 0.3);
}

bool fxReverbMS::processPiece(const float* in, float* out, int n) noexcept
{
    float dry[BlockChunks::kFrames];
    float delayed[BlockChunks::kFrames];
    prepare(in, dry, delayed, n);
    float* ins[1] = {delayed};
    float* outs[1] = {out};
    m_reverb.vDSP_process(ins, outs, 1, n);
    // The pair form serves one instance by running it in both lanes, each result being written
    // twice. The gains are 1 because vDSP_process() has already applied the engine's own.
    if (fused())
        return mixOutPairFused(*this, dry, out, *this, dry, out, n, 1.0f, 1.0f);
    mixOut(dry, out, n);
    return false;
}

bool fxReverbMS::fused() const noexcept
{
    return !m_bPlainForms && vexa::vec::fusedForms();
}

bool fxReverbMS::processPiecePair(fxReverbMS& a, const float* inA, float* outA, fxReverbMS& b,
                                  const float* inB, float* outB, int n) noexcept
{
    float dry[2][BlockChunks::kFrames];
    float delayed[2][BlockChunks::kFrames];
    // The vectors hold both instances, so a single one kept to plain forms takes the other with
    // it.
    if (a.fused() && b.fused())
    {
        // The engines' input gains go with the pre-delay's pass, their output gains with the
        // fused mix's first pass.
        float scaled[2][BlockChunks::kFrames];
        a.prepare(inA, dry[0], delayed[0], n, scaled[0]);
        b.prepare(inB, dry[1], delayed[1], n, scaled[1]);
        // This call gets the scaled input and leaves the output gain out, so the mix below must be
        // given outputGain(); using 1 there would change the level.
        revmodel::sumsPairScaled(a.m_reverb, scaled[0], outA, b.m_reverb, scaled[1], outB, n);
        return mixOutPairFused(a, dry[0], outA, b, dry[1], outB, n, a.m_reverb.outputGain(),
                               b.m_reverb.outputGain());
    }
    a.prepare(inA, dry[0], delayed[0], n);
    b.prepare(inB, dry[1], delayed[1], n);
    // The plain engine call applies its gains itself, hence the unscaled delayed signal.
    revmodel::vDSP_processPair(a.m_reverb, delayed[0], outA, b.m_reverb, delayed[1], outB, n);
    mixOutPair(a, dry[0], outA, b, dry[1], outB, n);
    return false;
}

void fxReverbMS::mixOutPair(fxReverbMS& a, const float* dryA, float* outA, fxReverbMS& b, const float* dryB,
                            float* outB, int n) noexcept
{
    using namespace StereoSteps;
    // Lane 0 belongs to a and lane 1 to b throughout. The parameters may differ between them,
    // because coefficients and gains are held per lane.
    BiquadPair earlyShelf(a.m_earlyStep, b.m_earlyStep), low(a.m_lowStep, b.m_lowStep),
        high(a.m_highStep, b.m_highStep);
    TransposedPair shelf(a.m_wetShelfStep, b.m_wetShelfStep);
    const __m128 reverbGain = lanes(a.m_fReverbGain, b.m_fReverbGain);
    const __m128 earlyGain = lanes(a.m_fEarlyGain, b.m_fEarlyGain);
    const __m128 wetLevel = lanes(a.m_fWetLevel, b.m_fWetLevel);
    const __m128 dryLevel = lanes(a.m_fDryLevel, b.m_fDryLevel);
    // Clearing the sign bit gives the absolute value of a float without a branch.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const bool wetOnlyA = a.m_bWetOnly, wetOnlyB = b.m_bWetOnly;
    // The peaks start from the stored ones, so they grow across pieces and blocks until a meter
    // read takes them.
    __m128 wetPeak = lanes(a.m_fWetPeak, b.m_fWetPeak), dryPeak = lanes(a.m_fDryPeak, b.m_fDryPeak);
    for (int j = 0; j < n; ++j)
    {
        const __m128 e = earlyShelf.tick(lanes(a.m_fEarly[j], b.m_fEarly[j]));
        const __m128 reverb = _mm_mul_ps(reverbGain, shelf.tick(lanes(outA[j], outB[j])));
        // The wet level is applied before the two pass filters, so a sudden change of level goes
        // through them as well.
        const __m128 wet =
            high.tick(low.tick(_mm_mul_ps(_mm_add_ps(reverb, _mm_mul_ps(earlyGain, e)), wetLevel)));
        const __m128 d = _mm_mul_ps(lanes(dryA[j], dryB[j]), dryLevel);
        // std::max(peak, |x|): the peak unless it is below |x|.
        wetPeak = _mm_max_ps(_mm_and_ps(wet, magnitude), wetPeak);
        // The operand order matters: when a sample is NaN the instruction returns its second
        // operand, so the peak survives.
        dryPeak = _mm_max_ps(_mm_and_ps(d, magnitude), dryPeak);
        const __m128 mixed = _mm_add_ps(d, wet);
        // Both mixes are computed and each instance picks its own, since one may be wet only while
        // the other is not.
        outA[j] = left(wetOnlyA ? wet : mixed);
        outB[j] = right(wetOnlyB ? wet : mixed);
    }
    a.m_fWetPeak = left(wetPeak);
    b.m_fWetPeak = right(wetPeak);
    a.m_fDryPeak = left(dryPeak);
    b.m_fDryPeak = right(dryPeak);
    // The advanced histories go back to their owners; without this the next piece would repeat the
    // old state.
    earlyShelf.keep(a.m_earlyStep, b.m_earlyStep);
    low.keep(a.m_lowStep, b.m_lowStep);
    high.keep(a.m_highStep, b.m_highStep);
    shelf.keep(a.m_wetShelfStep, b.m_wetShelfStep);
}

void fxReverbMS::mixOut(const float* dry, float* out, int n) noexcept
{
    // Work is done on local copies, so that writes to out cannot be taken to change the members
    // and force reloads.
    BiquadStep early = m_earlyStep, lowPass = m_lowStep, highPass = m_highStep;
    BiquadTdfStep shelf = m_wetShelfStep;
    const float reverbGain = m_fReverbGain, earlyGain = m_fEarlyGain, wetLevel = m_fWetLevel;
    const float dryLevel = m_fDryLevel;
    const bool wetOnly = m_bWetOnly;
    float wetPeak = m_fWetPeak, dryPeak = m_fDryPeak;
    for (int j = 0; j < n; ++j)
    {
        const float e = early.tick(m_fEarly[j]);
        // With a shelved reverb sample of 0.2, a reverb gain of 0.7, a weighted early sample of
        // 0.1 and a wet level of 0.5, the filters receive (0.14 + 0.1) * 0.5 = 0.12.
        const float wet =
            highPass.tick(lowPass.tick((reverbGain * shelf.tick(out[j]) + earlyGain * e) * wetLevel));
        const float d = dry[j] * dryLevel;
        wetPeak = std::max(wetPeak, std::fabs(wet));
        // The dry peak is taken before the choice below, so the dry meter moves even when only the
        // wet signal is heard.
        dryPeak = std::max(dryPeak, std::fabs(d));
        out[j] = wetOnly ? wet : d + wet;
    }
    m_fWetPeak = wetPeak;
    m_fDryPeak = dryPeak;
    m_earlyStep = early;
    m_lowStep = lowPass;
    m_highStep = highPass;
    m_wetShelfStep = shelf;
}

float fxReverbMS::takeMeter(float& peak) noexcept
{
    // Raising the peak to the floor first keeps the logarithm away from zero, so silence reads as
    // the floor. A peak of 0.5 reads about -6 dB.
    const float db = 20.0f * std::log10(std::max(peak, std::pow(10.0f, kMeterFloorDb / 20.0f)));
    // Reading starts a new measurement: each call reports the highest level since the one before.
    peak = 0.0f;
    return db;
}

bool fxReverbMS::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    // All checks come before the peak is taken, so a refused request does not lose the
    // measurement.
    if (buffer == nullptr || (dataId != kDryMeter && dataId != kWetMeter) ||
        bufferSize < static_cast<int>(sizeof(float)))
        return false;
    const float db = takeMeter(dataId == kDryMeter ? m_fDryPeak : m_fWetPeak);
    // The bytes are copied because nothing is known about the alignment of the caller's buffer.
    std::memcpy(buffer, &db, sizeof(float));
    return true;
}

int fxReverbMS::realtimeDataSize(int dataId)
{
    return dataId == kDryMeter || dataId == kWetMeter ? static_cast<int>(sizeof(float)) : 0;
}
