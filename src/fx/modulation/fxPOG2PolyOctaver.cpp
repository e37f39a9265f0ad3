/*
 * Adds four pitch-shifted voices, two below and two above, to the dry signal. Each piece passes
 * through front(), which copies the input, applies the swell and runs the shifters, then the
 * voices' low-passes, then back(), which treats the dry, feeds the detune line and sums.
 * processBlockTwin keeps that order for two instances but joins their low-passes in one pass.
 * Where the fused forms run, the voice filters' live state sits in fusedLowPass between blocks, so
 * code that redesigns or clears those filters must call handBackLowPassState() first.
 */
#include "fx/modulation/fxPOG2PolyOctaver.h"

#include "dsp/FxFormat.h"
#include "dsp/pitch/SoundTouchShifter.h"
#include "fx/modulation/VoiceLowPasses.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.5f}, {0.5f}, {0.5f}, {0.5f},
                                           {0.0f}, {0.0f}, {0.0f}, {1.0f}, {0.0f}};
constexpr int kDry = 0, kMode = 5, kQ = 6, kSwell = 7, kCutoff = 8, kDetune = 9;
// Voice v takes its level from parameter v + 1, so this order also fixes which knob drives which
// octave.
constexpr double kOctaves[fxPOG2PolyOctaver::kVoices] = {-2.0, -1.0, 1.0, 2.0};
constexpr int kUpper[] = {2, 3}; // the +1 and +2 voices feed the detune line

// Per-sample steps with time constants of 441 and 882 samples, which is 10 and 20 ms at 44100 Hz.
const float kEnvelopeRise = static_cast<float>(1.0 - std::exp(-1.0 / 441.0));
const float kEnvelopeFall = static_cast<float>(1.0 - std::exp(-1.0 / 882.0));
const float kSwellFall = kEnvelopeFall;
constexpr float kGate = 0.001f;

// Strict thresholds at 0.2, 0.5 and 0.8: 0.5 itself is the third position.
int fourWay(float v) noexcept
{
    return v < 0.2f ? 0 : v < 0.5f ? 1 : v < 0.8f ? 2 : 3;
}

std::array<std::unique_ptr<PitchShifter>, fxPOG2PolyOctaver::kVoices> soundTouchVoices()
{
    constexpr auto kFixed = SoundTouchShifter::Pitch::kFixed;
    return {std::make_unique<SoundTouchShifter>(kFixed), std::make_unique<SoundTouchShifter>(kFixed),
            std::make_unique<SoundTouchShifter>(kFixed), std::make_unique<SoundTouchShifter>(kFixed)};
}
} // namespace

fxPOG2PolyOctaver::fxPOG2PolyOctaver() : fxPOG2PolyOctaver(soundTouchVoices()) {}

fxPOG2PolyOctaver::fxPOG2PolyOctaver(std::array<std::unique_ptr<PitchShifter>, kVoices> shifters)
    : voices(std::move(shifters))
{
    defineParameters(kParameters);
    reapplyParameters();
    // Comes after the parameters because priming leaves the voices cleared, which also settles any
    // clearPending mark the first pass made.
    onSampleRateChanged();
}

void fxPOG2PolyOctaver::onSampleRateChanged()
{
    for (auto& voice : voices)
    {
        voice->setSetting(PitchShifter::kUseAntiAliasFilter, 1);
        voice->setSetting(PitchShifter::kUseQuickSeek, 1);
        voice->setSetting(PitchShifter::kSequenceMs, 50);
        voice->setSetting(PitchShifter::kSeekWindowMs, 25);
        voice->setSetting(PitchShifter::kOverlapMs, 10);
        voice->setSampleRate(static_cast<unsigned>(LibCommon::sampleRate));
        voice->setChannels(1);
        voice->setRate(1.0);
    }
    for (int v = 0; v < kVoices; ++v)
    {
        voices[static_cast<size_t>(v)]->setPitchOctaves(kOctaves[v]);
        voices[static_cast<size_t>(v)]->prime(kPiece);
    }
    clearPending.fill(false); // priming left the voices cleared
    detune.prepare();
    // These four depend on the sample rate, through the filter design, the swell time or the
    // detune depth in samples; the levels and the mode do not.
    reapplyParameters({kQ, kSwell, kCutoff, kDetune});
}

void fxPOG2PolyOctaver::applyParameter(int index, float value)
{
    if (index == kDry)
        dryLevel = value;
    else if (index <= kVoices)
    {
        const auto v = static_cast<size_t>(index - 1);
        // A voice raised from 0 must not replay what its shifter held when it was stopped.
        if (voiceLevel[v] <= 0.0f && value > 0.0f)
            clearPending[v] = true;
        voiceLevel[v] = value;
    }
    else if (index == kMode)
        modeIndex = fourWay(value);
    else if (index == kQ)
    {
        constexpr float kQs[] = {0.7f, 1.0f, 2.0f, 4.0f};
        // The knob picks one of four steps, so 0.5 gives 2.0. A design needs both Q and cutoff,
        // hence the call with the present cutoff knob.
        q = kQs[fourWay(value)];
        designLowPasses(param(kCutoff));
    }
    else if (index == kSwell)
        setSwellTime(value);
    else if (index == kCutoff)
        designLowPasses(value);
    else if (index == kDetune)
    {
        // The depth is in samples, up to 2 ms: a full knob at 48000 Hz gives 96.
        detune.setDepth(static_cast<double>(LibCommon::sampleRate * 0.002f * value));
        detuneHeard = value > 0.0f;
    }
}

void fxPOG2PolyOctaver::designLowPasses(float cutoffKnob) noexcept
{
    // From 1000 Hz at 0 to 4000 Hz at 1.
    const float fc = 1000.0f + 3000.0f * cutoffKnob;
    // Must precede setLP: while the lanes are current, a fused block reads their coefficients and
    // not the filters', so the new design would go unheard.
    handBackLowPassState();
    dryLowPass.setLP(0.0f, fc, q);
    for (FiltBiQuad& f : voiceLowPass)
        f.setLP(0.0f, fc, q);
}

void fxPOG2PolyOctaver::setSwellTime(float v) noexcept
{
    swellOn = v > 0.0f;
    const double ms = 1.0 + 5999.0 * static_cast<double>(v);
    const double rate = static_cast<double>(static_cast<int>(LibCommon::sampleRate));
    // The share of the remaining gap to full gain closed at each sample, so the gap falls to 1/e
    // in ms milliseconds: 1 ms near v = 0, 6000 ms at v = 1.
    swellRise = static_cast<float>(1.0 - std::exp(-1.0 / (rate * ms / 1000.0)));
}

std::wstring fxPOG2PolyOctaver::getParameterText(int index)
{
    if (index == kMode)
    {
        constexpr const wchar_t* kNames[] = {L"BYPASS", L"ATTACK", L"ATTACK+LP", L"ATTACK+LP+DETUNE"};
        return kNames[modeIndex];
    }
    if (index == kQ)
        return wstringWithFormat(L"Q:%1.1f", static_cast<double>(q));
    return FxCommon::getParameterText(index);
}

void fxPOG2PolyOctaver::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iChannels < 1)
        return;
    ModulationBlock::forEachPiece(p.iFrames,
                                  [&](int from, int n) { piece(p.in[0] + from, p.out[0] + from, n); });
    finishBlock(p);
}

void fxPOG2PolyOctaver::processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                                         const IFxCommon::ProcessParam& theirs) noexcept
{
    // The cast is unchecked: the caller must pass another instance of this same class.
    auto& other = static_cast<fxPOG2PolyOctaver&>(twin);
    ModulationBlock::forEachPiece(mine.iFrames,
                                  [&](int from, int n)
                                  {
                                      const float* x = mine.in[0] + from;
                                      const float* u = theirs.in[0] + from;
                                      front(x, n);
                                      other.front(u, n);
                                      // Needs both fronts done, since it filters the voice buffers
                                      // of both instances, and must come before either back(),
                                      // which sums them.
                                      lowPassVoices(other, n);
                                      back(x, mine.out[0] + from, n);
                                      other.back(u, theirs.out[0] + from, n);
                                  });
    finishBlock(mine);
    other.finishBlock(theirs);
}

void fxPOG2PolyOctaver::finishBlock(const IFxCommon::ProcessParam& p) noexcept
{
    ModulationBlock::finish(p, guard);
}

void fxPOG2PolyOctaver::reset()
{
    // Without a report from the guard a reset changes nothing, and voices, filters and envelope
    // run on.
    if (guard.takePoisoned())
        clearState();
}

void fxPOG2PolyOctaver::clearState() noexcept
{
    for (auto& voice : voices)
        voice->clear();
    clearPending.fill(false);
    // Marks the lanes as no longer current, so the next fused block starts from the cleared
    // filters. Left current, they would bring the old state back.
    handBackLowPassState();
    for (FiltBiQuad& f : voiceLowPass)
        f.clearBuffer();
    dryLowPass.clearBuffer();
    for (Buffer& b : voiceOut)
        b.fill(0.0f);
    envelope = 0.0f;
    swellGain = 0.0f;
    detune.prepare();
}

// Follows the level of the dry signal and fades it in while that level is above the gate. The knob
// sets the rise alone; the fall has a fixed speed.
void fxPOG2PolyOctaver::swell(int n) noexcept
{
    float gains[kPiece];
    for (int j = 0; j < n; ++j)
    {
        const float a = std::fabs(dry[static_cast<size_t>(j)]);
        // Moves towards the sample's magnitude, faster up than down. From 0, a sample of 0.5 lifts
        // the envelope by about 0.00113, which already passes the gate of 0.001.
        if (a > envelope)
            envelope += (a - envelope) * kEnvelopeRise;
        else
            envelope -= (envelope - a) * kEnvelopeFall;
        if (envelope > kGate)
            swellGain += (1.0f - swellGain) * swellRise;
        else
            swellGain -= kSwellFall * swellGain;
        // The gain carries on from piece to piece through swellGain, so a fade does not restart at
        // a piece's edge.
        gains[j] = swellGain;
    }
    for (int j = 0; j < n; ++j)
        dry[static_cast<size_t>(j)] *= gains[j];
}

// Feeds each sounding voice and scales its output in voiceOut. A voice at level 0 is not fed, so
// its shifter keeps old sound inside, which the clearPending mark removes before the voice is fed
// again.
void fxPOG2PolyOctaver::runVoices(int n) noexcept
{
    const auto count = static_cast<unsigned>(n);
    for (size_t v = 0; v < voices.size(); ++v)
    {
        Buffer& out = voiceOut[v];
        if (voiceLevel[v] > 0.0f)
        {
            if (clearPending[v])
            {
                voices[v]->clear();
                clearPending[v] = false;
            }
            voices[v]->putSamples(dry.data(), count);
            // The shifter may return fewer than asked: with 100 of 256, positions 100 to 255 are
            // filled with zeros below.
            const unsigned got = std::min(count, voices[v]->receiveSamples(out.data(), count));
            // Positions the voice does not return this time are silent, not its last output.
            std::fill(out.begin() + got, out.begin() + n, 0.0f);
        }
        // Done for stopped voices too: level 0 turns what their buffer still held into silence, so
        // the low-pass goes on with zeros.
        const float level = voiceLevel[v];
        for (int j = 0; j < n; ++j)
            out[static_cast<size_t>(j)] *= level;
    }
}

void fxPOG2PolyOctaver::lowPassVoices(int n) noexcept
{
    FiltBiQuad* const filters[kVoices] = {&voiceLowPass[0], &voiceLowPass[1], &voiceLowPass[2],
                                          &voiceLowPass[3]};
    float* const buffers[kVoices] = {voiceOut[0].data(), voiceOut[1].data(), voiceOut[2].data(),
                                     voiceOut[3].data()};
    // The two branches keep their state in different places, the lanes here and the filters
    // themselves below.
    if (vexa::vec::fusedForms())
    {
        avx2::VoiceLowPassLanes* const lanes[1] = {&fusedLowPass};
        avx2::voiceLowPasses(lanes, filters, buffers, 1, static_cast<unsigned>(n));
    }
    else
        FiltBiQuad::processFour(filters, buffers, static_cast<unsigned>(n));
}

// Before the filters' design or state changes; the next fused block takes both afresh.
void fxPOG2PolyOctaver::handBackLowPassState() noexcept
{
    // Without the fused forms the filters already hold their own state, so there is nothing to
    // return.
    if (!vexa::vec::fusedForms())
        return;
    FiltBiQuad* const filters[kVoices] = {&voiceLowPass[0], &voiceLowPass[1], &voiceLowPass[2],
                                          &voiceLowPass[3]};
    avx2::handBack(fusedLowPass, filters);
}

// The two channels' voice low-passes, eight recursions, run in one pass.
void fxPOG2PolyOctaver::lowPassVoices(fxPOG2PolyOctaver& twin, int n) noexcept
{
    // This instance takes places 0 to 3 and the twin 4 to 7, in the same order as the buffers and
    // the two lane sets; the three lists must stay in step.
    FiltBiQuad* const filters[2 * kVoices] = {
        &voiceLowPass[0],      &voiceLowPass[1],      &voiceLowPass[2],      &voiceLowPass[3],
        &twin.voiceLowPass[0], &twin.voiceLowPass[1], &twin.voiceLowPass[2], &twin.voiceLowPass[3]};
    float* const buffers[2 * kVoices] = {
        voiceOut[0].data(),      voiceOut[1].data(),      voiceOut[2].data(),      voiceOut[3].data(),
        twin.voiceOut[0].data(), twin.voiceOut[1].data(), twin.voiceOut[2].data(), twin.voiceOut[3].data()};
    if (vexa::vec::fusedForms())
    {
        // These are the same lane sets that the single-channel form uses, so single and twin
        // blocks can follow each other without a hand-back.
        avx2::VoiceLowPassLanes* const lanes[2] = {&fusedLowPass, &twin.fusedLowPass};
        avx2::voiceLowPasses(lanes, filters, buffers, 2, static_cast<unsigned>(n));
    }
    else
        FiltBiQuad::processEight(filters, buffers, static_cast<unsigned>(n));
}

void fxPOG2PolyOctaver::front(const float* x, int n) noexcept
{
    std::copy(x, x + n, dry.begin());
    if (swellOn)
        swell(n);
    // The voices are fed from dry after the swell, so the fade shapes the octaves as well,
    // whatever the mode.
    runVoices(n);
}

void fxPOG2PolyOctaver::piece(const float* x, float* y, int n) noexcept
{
    front(x, n);
    lowPassVoices(n);
    back(x, y, n);
}

// Builds the dry part by mode and sums. Mode 0 goes back to the input x, so the swell is not heard
// in the dry; mode 1 keeps the swelled copy, mode 2 also low-passes it, and mode 3 sends it into
// the detune line besides.
void fxPOG2PolyOctaver::back(const float* x, float* y, int n) noexcept
{
    const auto count = static_cast<unsigned>(n);
    // A negative n becomes 0 here; cast directly it would turn into a huge count.
    const auto m = static_cast<size_t>(std::max(0, n));
    // Each loop without a branch inside, so that it vectorises.
    if (modeIndex == 0)
        for (size_t k = 0; k < m; ++k)
            dry[k] = x[k] * dryLevel;
    else
        for (size_t k = 0; k < m; ++k)
            dry[k] *= dryLevel;
    if (modeIndex >= 2)
        dryLowPass.process(dry.data(), dry.data(), count);
    const float fs = LibCommon::sampleRate;
    const bool dryDetuned = modeIndex == 3;
    const Buffer& upperA = voiceOut[kUpper[0]];
    const Buffer& upperB = voiceOut[kUpper[1]];
    // Both branches give the line the same signal, so when the detune is turned up it holds recent
    // sound and not what it had when last heard.
    if (detuneHeard)
        for (size_t k = 0; k < m; ++k)
        {
            const float upper = upperA[k] + upperB[k];
            detuned[k] = detune.process(dryDetuned ? dry[k] + upper : upper, fs);
        }
    else
    {
        // Unheard, the line only needs filling.
        if (dryDetuned)
            for (size_t k = 0; k < m; ++k)
                detuned[k] = dry[k] + (upperA[k] + upperB[k]);
        else
            for (size_t k = 0; k < m; ++k)
                detuned[k] = upperA[k] + upperB[k];
        detune.feed(detuned.data(), n, fs);
    }
    const Buffer &v0 = voiceOut[0], &v1 = voiceOut[1], &v2 = voiceOut[2], &v3 = voiceOut[3];
    // The detuned signal is added on top of the straight voices and the dry, not in their place.
    if (detuneHeard)
        for (size_t k = 0; k < m; ++k)
            y[k] = dry[k] + v0[k] + v1[k] + v2[k] + v3[k] + detuned[k];
    else
        for (size_t k = 0; k < m; ++k)
            y[k] = dry[k] + v0[k] + v1[k] + v2[k] + v3[k];
}
