/*
 * Processes one channel piece by piece: each piece is copied as the dry signal and summed through
 * the tap line, run through the reverb, then weighted, filtered and added back to the dry. In the
 * shimmer types a pitch-shifted, band-limited copy of the reverb is left in a member buffer for
 * the next piece, so pieces must run in order. The type picks the voicing and one of two mixing
 * paths, with or without modulation. Two instances can also run in step with their filters side by
 * side in vector lanes, and must then leave the same kind of state behind as separate runs.
 */
#include "fx/time/reverb/fxAmbientReverb.h"

#include "dsp/BlockChunks.h"
#include "dsp/pitch/SoundTouchShifter.h"
#include "fx/time/reverb/StereoSteps.h"
#include "platform/VectorDSP.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace
{
// In the order of applyParameter's cases. The last, 0.2, selects int(10 x 0.2) = 2, the type
// m_iType also starts with.
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.6f}, {0.6f}, {0.2f}};

constexpr ReverbVoicing kPlate = {
    0.82f, 0.96f, 0.07f, 0.7f, 0.49f, 0.499f, 0.999f, {-12.5f, 1424.0f, 2.0f}, {3.0f, 2500.0f, 2.0f}};
constexpr ReverbVoicing kShimmer = {
    0.82f, 0.96f, 0.06f, 0.5f, 0.49f, 0.699f, 0.999f, {-12.5f, 1424.0f, 1.0f}, {-6.0f, 2000.0f, 1.0f}};
constexpr ReverbVoicing kPherb = {
    0.82f, 0.96f, 0.08f, 0.32f, 0.49f, 0.699f, 0.999f, {-12.5f, 1424.0f, 1.0f}, {-12.0f, 1800.0f, 1.0f}};

struct Type
{
    const ReverbVoicing* voicing;
    const wchar_t* name;
};
// The position is the type number, which the processing code also tests as literals (1, 3 and 4
// modulate, 2 and 3 shimmer), so reordering means changing those tests too. Types 0 and 1 share
// one voicing, as do 2 and 3: an edit to it changes both.
constexpr Type kTypes[] = {{&kPlate, L"Plate"},
                           {&kPlate, L"PlateMod"},
                           {&kShimmer, L"Shimmer"},
                           {&kShimmer, L"Shine"},
                           {&kPherb, L"Pherb"}};
constexpr int kNumTypes = static_cast<int>(std::size(kTypes));
} // namespace

fxAmbientReverb::fxAmbientReverb() : fxAmbientReverb(std::make_unique<SoundTouchShifter>()) {}

fxAmbientReverb::fxAmbientReverb(std::unique_ptr<PitchShifter> shifter) : m_shifter(std::move(shifter))
{
    // The parameters must exist before the next call, which applies them and so gives m_voicing
    // its first value; the mixing code reads that pointer unchecked.
    defineParameters(kParameters);
    onSampleRateChanged();
}

void fxAmbientReverb::onSampleRateChanged()
{
    m_chorus.prepare();
    m_phaser.clear();
    m_shifter.setUpVoice(static_cast<unsigned>(LibCommon::sampleRate), {50, 25, 5}, 1.0, kPiece);
    // These two settings depend on no parameter, so they are designed here and nowhere else.
    m_shimmerHighPass.setHP(0.0f, 150.0f, 0.7f);
    m_shimmerLowPass.setLP(0.0f, 3000.0f, 0.7f);
    m_taps.clear();
    m_reverb.setSampleRate(static_cast<int>(LibCommon::sampleRate));
    // Comes last because the tone and shelf designs and the reverb's settings have to be made
    // again for the new rate.
    reapplyParameters();
}

void fxAmbientReverb::applyParameter(int index, float value) noexcept
{
    switch (index)
    {
    case 0:
        m_fMix = value;
        break;
    case 1:
        // Linear in the value: 0.6 gives 7500 x 0.6 + 500 = 5000 Hz.
        m_tone.setLP(0.0f, 7500.0f * value + 500.0f, 0.7f);
        break;
    case 2:
        m_fSize = value;
        // No type may have been chosen yet. The size is stored either way, and chooseType passes
        // it on.
        if (m_voicing != nullptr)
            m_reverb.setroomsize(m_voicing->roomArgument(value));
        // A size of 0.6 gives 0.2 x 0.6 + 0.3 = 0.42.
        m_fShimmerGain = static_cast<float>(0.2 * static_cast<double>(value) + 0.3);
        break;
    case 3:
        // The cast truncates: 0.45 gives 4, while 0.6 gives 6, which chooseType rejects.
        chooseType(static_cast<int>(10.0f * value));
        break;
    default:
        break;
    }
}

void fxAmbientReverb::chooseType(int type) noexcept
{
    // Leaving before anything is written keeps m_iType a valid index into kTypes and in agreement
    // with m_voicing.
    if (type < 0 || type >= kNumTypes)
        return;
    m_iType = type;
    m_voicing = kTypes[type].voicing;
    m_voicing->applyTo(m_reverb, m_fSize);
    m_voicing->earlyShelf.designOn(m_tapShelf);
    m_voicing->reverbShelf.designOn(m_reverbShelf);
    // The audio runs through the step, not the designing filter, so without this the previous
    // type's shelf would go on sounding.
    m_reverbShelfStep.take(m_reverbShelf);
}

// The type that runs: a value that selects none keeps the previous type, and shows its name.
std::wstring fxAmbientReverb::getParameterText(int index)
{
    if (index != 3)
        return FxCommon::getParameterText(index);
    return kTypes[m_iType].name;
}

float fxAmbientReverb::shimmerPeak() const noexcept
{
    float peak = 0.0f;
    for (float v : m_fShimmer)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

void fxAmbientReverb::reset()
{
    m_taps.clear();
    m_reverb.mute();
    m_phaser.clear();
    // A non-finite value in a recursive filter or in the shimmer feeds itself for ever, so only
    // then is the rest of the state given up as well.
    if (m_guard.takePoisoned())
        clearPoisoned();
}

void fxAmbientReverb::clearPoisoned() noexcept
{
    m_chorus.prepare();
    m_shifter.clear();
    // The shimmer goes back into the reverb's input, so one bad value left here would spoil the
    // reverb just muted.
    std::fill(std::begin(m_fShimmer), std::end(m_fShimmer), 0.0f);
    for (FiltBiQuad* f : {&m_tapShelf, &m_reverbShelf, &m_tone, &m_shimmerHighPass, &m_shimmerLowPass})
        f->clearBuffer();
    m_reverbShelfStep.clearState();
}

void fxAmbientReverb::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iFrames <= 0 || p.iChannels <= 0)
        return;
    // m_fX, m_fDry and m_fShimmer hold kPiece samples each, so no piece may be longer.
    BlockChunks::forEach(static_cast<unsigned>(p.iFrames), kPiece,
                         [&](unsigned done, unsigned m) noexcept
                         { processPiece(p.in[0] + done, p.out[0] + done, static_cast<int>(m)); });
    m_guard.finish(p.out[0], p.iFrames);
}

void fxAmbientReverb::processPiece(const float* in, float* out, int n) noexcept
{
    // From here on the input is read only through m_fDry, so out may be the same buffer as in.
    prepare(in, n);
    if (shimmers())
        reverbWithShimmer(m_fDry, out, n);
    else
    {
        float* ins[1] = {m_fDry};
        float* outs[1] = {out};
        m_reverb.vDSP_process(ins, outs, 1, n);
    }
    if (m_iType == 1 || m_iType == 3 || m_iType == 4)
        modulatedMix(out, n);
    else
        mixOut(out, n);
}

void fxAmbientReverb::modulatedMix(float* out, int n) noexcept
{
    if (fused())
    {
        modulatedMixFused(out, n);
        return;
    }
    const auto count = static_cast<unsigned>(n);
    m_tapShelf.vDSP_process(m_fX, m_fX, count);
    // The loop works on a local copy of the state; it has to be stored back afterwards or the next
    // piece would start from old history.
    BiquadTdfStep shelf = m_reverbShelfStep;
    for (int j = 0; j < n; ++j)
        out[j] = shelf.tick(out[j]);
    m_reverbShelfStep = shelf;
    if (m_iType == 4)
        m_phaser.process(out, n);
    else
        m_chorus.process(out, n);
    // The mix scales only the wet sum. The dry joins after the tone filter, at full level and
    // unfiltered.
    for (int j = 0; j < n; ++j)
        out[j] = (m_voicing->earlyWeight * m_fX[j] + m_voicing->reverbWeight * out[j]) * m_fMix;
    m_tone.vDSP_process(out, out, count);
    vDSP_vadd(out, 1, m_fDry, 1, out, 1, count);
}

void fxAmbientReverb::mixOut(float* out, int n) noexcept
{
    if (fused())
    {
        // The pair form serves a single channel by taking this instance and its buffer for both
        // lanes.
        mixOutPairFused(*this, out, *this, out, n);
        return;
    }
    BiquadStep tapShelf = m_tapShelf.blockStep(), tone = m_tone.blockStep();
    BiquadTdfStep shelf = m_reverbShelfStep;
    const float earlyWeight = m_voicing->earlyWeight, reverbWeight = m_voicing->reverbWeight;
    const float mix = m_fMix;
    for (int j = 0; j < n; ++j)
    {
        const float wet = (earlyWeight * tapShelf.tick(m_fX[j]) + reverbWeight * shelf.tick(out[j])) * mix;
        out[j] = tone.tick(wet) + m_fDry[j];
    }
    m_tapShelf.keepBlockHistory(tapShelf);
    m_tone.keepBlockHistory(tone);
    m_reverbShelfStep = shelf;
}

// The reverb of the input plus the previous piece's shimmer; its octave-up copy, band-limited,
// is the next piece's shimmer (positions the shifter has not filled keep the reverb).
void fxAmbientReverb::reverbWithShimmer(const float* in, float* out, int n) noexcept
{
    // Must come before takeShimmer, which overwrites the shimmer read here.
    withShimmer(in, out, n);
    float* io[1] = {out};
    m_reverb.vDSP_process(io, io, 1, n);
    takeShimmer(out, n);
}

void fxAmbientReverb::withShimmer(const float* in, float* out, int n) noexcept
{
    // out = in + gain x shimmer, sample by sample. The first piece after construction adds
    // nothing, as the buffer starts at zero.
    vDSP_vsma(m_fShimmer, 1, &m_fShimmerGain, in, 1, out, 1, static_cast<vDSP_Length>(n));
}

void fxAmbientReverb::shiftShimmer(const float* reverb, unsigned count) noexcept
{
    std::memcpy(m_fShimmer, reverb, count * sizeof(float));
    // One buffer is both source and target, so the samples must be handed over before
    // receiveSamples writes on top of them.
    m_shifter.putSamples(m_fShimmer, count);
    m_shifter.receiveSamples(m_fShimmer, count);
}

void fxAmbientReverb::takeShimmerPair(fxAmbientReverb& a, const float* reverbA, fxAmbientReverb& b,
                                      const float* reverbB, int n) noexcept
{
    using namespace StereoSteps;
    const auto count = static_cast<unsigned>(n);
    // Each channel has its own shifter, run separately; only the filters after it share vectors.
    a.shiftShimmer(reverbA, count);
    b.shiftShimmer(reverbB, count);
    if (a.fused())
    {
        filterShimmerPairFused(a, b, count);
        return;
    }
    BiquadPair highPass(a.m_shimmerHighPass, b.m_shimmerHighPass),
        lowPass(a.m_shimmerLowPass, b.m_shimmerLowPass);
    for (unsigned j = 0; j < count; ++j)
    {
        // A recursive filter needs its previous output for each sample, so the lanes hold two
        // channels rather than successive samples: a on the left, b on the right.
        const __m128 y = lowPass.tick(highPass.tick(lanes(a.m_fShimmer[j], b.m_fShimmer[j])));
        a.m_fShimmer[j] = left(y);
        b.m_fShimmer[j] = right(y);
    }
    highPass.keepIn(a.m_shimmerHighPass, b.m_shimmerHighPass);
    lowPass.keepIn(a.m_shimmerLowPass, b.m_shimmerLowPass);
}

void fxAmbientReverb::takeShimmer(const float* reverb, int n) noexcept
{
    const auto count = static_cast<unsigned>(n);
    shiftShimmer(reverb, count);
    if (fused())
    {
        filterShimmerPairFused(*this, *this, count);
        return;
    }
    BiquadStep highPass = m_shimmerHighPass.blockStep(), lowPass = m_shimmerLowPass.blockStep();
    for (unsigned j = 0; j < count; ++j)
        m_fShimmer[j] = lowPass.tick(highPass.tick(m_fShimmer[j]));
    m_shimmerHighPass.keepBlockHistory(highPass);
    m_shimmerLowPass.keepBlockHistory(lowPass);
}

void fxAmbientReverb::processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                                       const IFxCommon::ProcessParam& theirs) noexcept
{
    auto& other = static_cast<fxAmbientReverb&>(twin);
    // Done before the choice of path, so the twin's shifter lags even when the two instances run
    // separately.
    other.lagShifter();
    const bool plain = m_iType == 0 || m_iType == 2;
    // The joint pass has one loop counter and one shimmer decision for both, hence equal lengths
    // and types. It has no chorus or phaser step, which leaves types 0 and 2.
    if (mine.iFrames != theirs.iFrames || mine.iFrames <= 0 || m_iType != other.m_iType || !plain)
    {
        FxCommon::processBlockTwin(twin, mine, theirs);
        return;
    }
    BlockChunks::forEach(static_cast<unsigned>(mine.iFrames), kPiece,
                         [&](unsigned done, unsigned m) noexcept
                         {
                             processPiecePair(*this, mine.in[0] + done, mine.out[0] + done, other,
                                              theirs.in[0] + done, theirs.out[0] + done, static_cast<int>(m));
                         });
    m_guard.finish(mine.out[0], mine.iFrames);
    other.m_guard.finish(theirs.out[0], theirs.iFrames);
}

void fxAmbientReverb::prepare(const float* in, int n) noexcept
{
    std::memcpy(m_fDry, in, static_cast<size_t>(n) * sizeof(float));
    // The taps read the bare input, so the early part never carries shimmer.
    m_taps.process([in](int j) noexcept { return static_cast<double>(in[j]); }, m_fX, n, 0.3);
}

// Both instances in "Plate" or both in "Shimmer".
void fxAmbientReverb::processPiecePair(fxAmbientReverb& a, const float* inA, float* outA, fxAmbientReverb& b,
                                       const float* inB, float* outB, int n) noexcept
{
    // Both inputs are copied before either output is written, so the buffers may overlap even
    // across channels.
    a.prepare(inA, n);
    b.prepare(inB, n);
    // Asking a is enough, since the caller has checked that the types match.
    if (a.shimmers())
    {
        a.withShimmer(a.m_fDry, outA, n);
        b.withShimmer(b.m_fDry, outB, n);
        revmodel::vDSP_processPair(a.m_reverb, outA, outA, b.m_reverb, outB, outB, n);
        takeShimmerPair(a, outA, b, outB, n);
    }
    else
        revmodel::vDSP_processPair(a.m_reverb, a.m_fDry, outA, b.m_reverb, b.m_fDry, outB, n);
    mixOutPair(a, outA, b, outB, n);
}

void fxAmbientReverb::mixOutPair(fxAmbientReverb& a, float* outA, fxAmbientReverb& b, float* outB,
                                 int n) noexcept
{
    if (a.fused())
    {
        mixOutPairFused(a, outA, b, outB, n);
        return;
    }
    using namespace StereoSteps;
    BiquadPair taps(a.m_tapShelf, b.m_tapShelf), low(a.m_tone, b.m_tone);
    TransposedPair shelf(a.m_reverbShelfStep, b.m_reverbShelfStep);
    const __m128 earlyWeight = lanes(a.m_voicing->earlyWeight, b.m_voicing->earlyWeight);
    const __m128 reverbWeight = lanes(a.m_voicing->reverbWeight, b.m_voicing->reverbWeight);
    // Each channel keeps its own mix, as the two instances' parameters may differ even when their
    // types agree.
    const __m128 mix = lanes(a.m_fMix, b.m_fMix);
    for (int j = 0; j < n; ++j)
    {
        const __m128 early = _mm_mul_ps(earlyWeight, taps.tick(lanes(a.m_fX[j], b.m_fX[j])));
        const __m128 reverb = _mm_mul_ps(reverbWeight, shelf.tick(lanes(outA[j], outB[j])));
        const __m128 y =
            _mm_add_ps(low.tick(_mm_mul_ps(_mm_add_ps(early, reverb), mix)), lanes(a.m_fDry[j], b.m_fDry[j]));
        outA[j] = left(y);
        outB[j] = right(y);
    }
    // Writes each lane's history back to its owner, so the next block may take the single or the
    // paired path without a break.
    taps.keepIn(a.m_tapShelf, b.m_tapShelf);
    low.keepIn(a.m_tone, b.m_tone);
    shelf.keep(a.m_reverbShelfStep, b.m_reverbShelfStep);
}
