/*
 * Runs seven delay characters over shared state. processBlock() limits the input into its own
 * buffers and cuts the block into pieces; processPiece() sends each to the single-line, reverse,
 * two-line or tape routine and then to the output filters. m_wet carries the last wet sample into
 * the next line write, which closes the feedback loop. Knob changes set targets such as m_delay,
 * and m_smoothed follows them during the audio. The lines have to be sized before any time is
 * applied, because every time is limited to m_lineLength.
 */
#include "fx/drive/vexadelay/FxVexaPedalDelayI.h"

#include "dsp/BiquadCascade.h"
#include "dsp/FxFormat.h"
#include "dsp/LibCommon.h"
#include "dsp/OutputGuard.h"
#include "dsp/Taper.h"
#include "dsp/pitch/SoundTouchShifter.h"
#include "dsp/pitch/StaggeredShifter.h"
#include "fx/drive/vexadist/VexaDistControls.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace PedalDelayPieces;

constexpr int kParameterCount = 32;
constexpr float kInputLimit = 64.0f; // keeps every line finite whatever arrives

std::array<FxParameterSpec, kParameterCount> parameterSpecs()
{
    std::array<FxParameterSpec, kParameterCount> specs{};
    // Character outside 0..1 is stored as given ("Undefine" outside 0..6).
    specs[0] = VexaDist::unbounded(0.0f);
    specs[1] = {1.0f};
    specs[4] = specs[10] = {0.6f};
    specs[5] = specs[11] = {0.6f};
    specs[6] = specs[12] = {1.0f};
    specs[7] = specs[9] = specs[14] = specs[15] = {0.5f};
    specs[13] = {0.006f};
    return specs;
}
const std::array<FxParameterSpec, kParameterCount> kParameters = parameterSpecs();

const wchar_t* const kCharacterNames[] = {L"Digital",  L"Analog", L"Reverse",  L"Stereo",
                                          L"Pingpong", L"Tape",   L"Multi-tap"};
// Head selection codes 0..6 as bit sets of heads 1..3; other codes select none.
constexpr unsigned kSelections[] = {1, 2, 4, 5, 3, 6, 7};
// Parameters 16 to 19 move a head from its base to base plus span: the first head at 0.5 stands at
// 69 + 108 * 0.5 = 123 ms.
constexpr float kHeadBaseMs[] = {69.0f, 131.0f, 189.0f, 243.0f};
constexpr float kHeadSpanMs[] = {108.0f, 206.0f, 300.0f, 390.0f};

// The order is the code characterOf() returns and the index into kCharacterNames, so a new
// character has to be placed alike in both.
enum Character
{
    kDigital,
    kAnalog,
    kReverse,
    kStereo,
    kPingpong,
    kTape,
    kMultiTap
};

// a over l and b over r in place, each as its process() runs it: y = b0 x - a1 y[n-1].
void lowPassPair(FiltOnePole& a, float* l, FiltOnePole& b, float* r, int n) noexcept
{
    // Coefficients and state sit in locals for the loop; the states go back into the filters
    // afterwards, so the next block carries on from the last output.
    const float b0a = a.getB0(), a1a = a.getA1(), b0b = b.getB0(), a1b = b.getA1();
    float ya = a.getState(), yb = b.getState();
    for (int i = 0; i < n; ++i)
    {
        ya = b0a * l[i] - a1a * ya;
        yb = b0b * r[i] - a1b * yb;
        l[i] = ya;
        r[i] = yb;
    }
    a.setSmoothState(ya);
    b.setSmoothState(yb);
}

std::wstring oneDecimal(float v)
{
    return wstringWithFormat(L"%1.1f", static_cast<double>(v));
}
} // namespace

// The right shifter lags its input, so that the two channels' stretch windows close in
// different blocks; its output is the same.
FxVexaPedalDelayI::FxVexaPedalDelayI()
    : FxVexaPedalDelayI(std::make_unique<SoundTouchShifter>(),
                        std::make_unique<StaggeredShifter>(std::make_unique<SoundTouchShifter>()))
{
}

// The lines come first because the times applied below are limited to their length, and the
// shifters before index 9, which sets their pitch.
FxVexaPedalDelayI::FxVexaPedalDelayI(std::unique_ptr<PitchShifter> left, std::unique_ptr<PitchShifter> right)
    : m_shifter{std::move(left), std::move(right)}
{
    defineParameters(kParameters);
    sizeLines();
    setUpShifters();
    designFilters();
    for (FiltOnePole& lowPass : m_feedbackLowPass)
        lowPass.setLPF(3500.0f);
    // The indices the defaults leave alone start as if set to their stored 0; heads 1 to 3 keep
    // the tape feedback of index 14.
    reapplyParameters({2, 3, 16, 17, 18, 19, 23, 28, 29, 30, 31});
    // Index 1 leads so that 4 and 10 are worked out in the right sync mode, and index 0 ends the
    // list because it resets the audio state.
    reapplyParameters({1, 5, 4, 6, 8, 9, 11, 10, 12, 7, 15, 13, 14, 0});
    // The running delays start on their targets, so the first block does not glide there from
    // another value.
    m_smoothed[0] = m_delay[0];
    m_smoothed[1] = m_delay[1];
}

int FxVexaPedalDelayI::characterOf(float value) noexcept
{
    // Each character owns a band around its sixth: 0.5 gives 3 (Stereo), and 0.25 gives 1.5, which
    // rounds away from zero to 2 (Reverse). The test is written so that a NaN fails it too and
    // gives -1. Values that pass lie strictly inside -0.5..6.5, so the rounded code is a valid
    // index.
    const double code = 6.0 * static_cast<double>(value);
    if (!(code > -0.5 && code < 6.5))
        return -1;
    return static_cast<int>(std::lround(code));
}

// Refills every line with silence and puts the write and reverse positions back to 0, as old
// positions could lie beyond a shorter line. The delay times are not limited again here; callers
// reapply them.
void FxVexaPedalDelayI::sizeLines()
{
    m_lineLength = static_cast<int>(std::lround(MAX_DELAY_SEC * static_cast<double>(LibCommon::sampleRate)));
    const size_t length = static_cast<size_t>(m_lineLength);
    for (int c = 0; c < 2; ++c)
    {
        m_line1[c].assign(length, 0.0f);
        m_line2[c].assign(length, 0.0f);
        m_write2[c] = 0;
    }
    for (TapeDelayLine& head : m_heads)
        head.resize(m_lineLength);
    m_write1 = 0;
    m_reverse = 0;
    // A negative m_fadeOut means that no crossfade runs.
    m_fadeOut = -1;
}

void FxVexaPedalDelayI::setUpShifters()
{
    for (auto& shifter : m_shifter)
    {
        shifter->setSetting(PitchShifter::kUseAntiAliasFilter, 1);
        shifter->setSetting(PitchShifter::kUseQuickSeek, 1);
        shifter->setSetting(PitchShifter::kSequenceMs, 50);
        shifter->setSetting(PitchShifter::kSeekWindowMs, 25);
        shifter->setSetting(PitchShifter::kOverlapMs, 10);
        shifter->setSampleRate(static_cast<unsigned>(LibCommon::sampleRate));
        shifter->setChannels(1);
        shifter->setRate(1.0);
        // The middle of the knob is no shift, and its ends are half a semitone down and up.
        shifter->setPitchSemiTones(static_cast<double>(param(9) - 0.5f));
        shifter->prime(static_cast<unsigned>(kPiece));
    }
    m_saturator.setPoly4Bias(0.5f, 2.0f, 0.0f, -0.4534f, 0.4966f, 0.35f, -1.3f, -1.1f, 1.8f, 2.166f);
}

// The shelf serves the Digital character and the four sections serve Analog; runFilters() picks
// between them. Every setting is fixed, so no knob leads here.
void FxVexaPedalDelayI::designFilters() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        m_shelf[c].setHS(-1.8f, 1500.0f, 1.0f);
        m_analog[c][0].setHP(0.0f, 100.0f, 1.0f);
        m_analog[c][1].setPK(-4.05f, 251.0f, 1.0f);
        m_analog[c][2].setPK(1.92f, 774.0f, 0.38f);
        m_analog[c][3].setLP(0.0f, 4000.0f, 1.0f);
    }
}

void FxVexaPedalDelayI::reset()
{
    for (int c = 0; c < 2; ++c)
    {
        std::fill(m_line1[c].begin(), m_line1[c].end(), 0.0f);
        std::fill(m_line2[c].begin(), m_line2[c].end(), 0.0f);
        m_shifter[c]->clear();
        m_wet[c] = 0.0f; // would feed one stale sample into the cleared lines
    }
    for (TapeDelayLine& head : m_heads)
        head.clear();
    for (auto& out : m_headOut)
        std::fill(std::begin(out), std::end(out), 0.0f);
    m_fadeOut = -1;
}

// Lines for MAX_DELAY_SEC at the new rate; every time, depth and filter from the stored values.
void FxVexaPedalDelayI::onSampleRateChanged()
{
    // The new length has to stand before the times are reapplied, since limitDelay() works against
    // it.
    sizeLines();
    setUpShifters();
    designFilters();
    for (FiltOnePole& lowPass : m_feedbackLowPass)
        lowPass.setSampleRate(LibCommon::sampleRate);
    // Just the values held in samples: the modulation depth, both delay times and the four head
    // times. The LFO rate stays as it is, because the sample rate is passed in with every tick.
    reapplyParameters({2, 4, 10, 16, 17, 18, 19});
    m_smoothed[0] = m_delay[0];
    m_smoothed[1] = m_delay[1];
    reset();
}

void FxVexaPedalDelayI::onBpmChanged()
{
    designFilters();
    for (FiltOnePole& lowPass : m_feedbackLowPass)
        lowPass.setLPF(3000.0f);
    // Only the targets move. The running delays in m_smoothed glide to them during the audio,
    // unlike after a rate change, where they jump.
    applyDelayTime(0, param(4));
    applyDelayTime(1, param(10));
}

// Whole samples: the time the knob names, free of the rounding of its float arithmetic.
double FxVexaPedalDelayI::delayFor(int which, float value) const noexcept
{
    const float fs = LibCommon::sampleRate;
    // The free range is 0.1 to 3 seconds: a knob at 0.5 gives 1.55 s, which is 74400 samples at 48
    // kHz. Whole samples also let reverseIsSteady() and the exact comparison in getParameterText()
    // work.
    const double seconds = m_synced ? static_cast<double>(m_bpm[which].getBPMTime(value, m_fBpm))
                                    : 0.1 + 2.9 * static_cast<double>(value);
    return std::round(seconds * static_cast<double>(fs));
}

void FxVexaPedalDelayI::applyDelayTime(int which, float value) noexcept
{
    // The stored target can be shorter than the time the knob asks for; getParameterText() relies
    // on that difference.
    m_delay[which] = limitDelay(delayFor(which, value), m_lineLength);
}

void FxVexaPedalDelayI::applyParameter(int index, float value)
{
    const float fs = LibCommon::sampleRate;
    switch (index)
    {
    case 0:
        m_character = characterOf(value);
        // The characters share lines and m_wet, so a change clears them, and nothing recorded
        // under one character is heard under the next.
        reset();
        break;
    case 1:
        m_synced = isSynced(value);
        // Both times depend on m_synced, so they are worked out again from their stored knobs
        // after the mode is set.
        applyDelayTime(0, param(4));
        applyDelayTime(1, param(10));
        break;
    case 2:
        // The depth is in samples, up to 2 ms: 96 samples at 48 kHz.
        m_depth = fs * 0.002f * value;
        break;
    case 3:
        m_rate = 0.1f + 9.9f * audioTaper(value);
        break;
    case 4:
    case 10:
        applyDelayTime(index == 4 ? 0 : 1, value);
        break;
    case 5:
    case 11:
        m_feedback[index == 5 ? 0 : 1] = value;
        break;
    case 6:
    case 12:
        m_mix[index == 6 ? 0 : 1] = value;
        break;
    case 7:
        // One side stays at full gain while the other falls: 0.25 gives left 1 and right 0.5, 0.75
        // gives left 0.5 and right 1, and the middle leaves both at 1.
        m_panLeft = value <= 0.5f ? 1.0f : 2.0f * (1.0f - value);
        m_panRight = value <= 0.5f ? 2.0f * value : 1.0f;
        break;
    case 8:
        m_fadeShape = value;
        break;
    case 9:
        for (auto& shifter : m_shifter)
            shifter->setPitchSemiTones(static_cast<double>(value - 0.5f));
        break;
    case 13:
    {
        // The code is in thousandths: 0.003 gives code 3, whose bit set 5 stands for heads 1 and
        // 3, and the default 0.006 gives code 6, all three heads. The range check guards the table
        // index.
        const int code = static_cast<int>(1000.0f * value);
        m_selected = code >= 0 && code <= 6 ? kSelections[code] : 0u;
        break;
    }
    case 14:
        // Writes the same fields as indices 20 to 22, so whichever was applied last holds. The
        // fourth head takes its feedback from index 23 alone.
        for (int k = 0; k < 3; ++k)
            m_heads[static_cast<size_t>(k)].feedback = value;
        break;
    case 15:
        // Fixed to 44.1 kHz samples at every rate.
        m_wowLow = 44100.0f * (0.0001f + 0.0002f * value);
        // At 0.5 the limits are 8.82 and 22.05 samples, the same span drawWow() uses for the
        // characters other than Tape.
        m_wowHigh = 44100.0f * (0.0003f + 0.0004f * value);
        break;
    case 16:
    case 17:
    case 18:
    case 19:
    {
        const int k = index - 16;
        // The limit keeps a head inside its line, which sizeLines() made m_lineLength samples
        // long.
        m_headTime[static_cast<size_t>(k)] = static_cast<float>(
            limitDelay(fs * (kHeadBaseMs[k] + kHeadSpanMs[k] * value) / 1000.0f, m_lineLength));
        break;
    }
    case 20:
    case 21:
    case 22:
    case 23:
        m_heads[static_cast<size_t>(index - 20)].feedback = value;
        break;
    case 28:
    case 29:
    case 30:
    case 31:
        // The switch is inverted: a stored 0 means the tap is on, so all four taps run by default.
        m_tapOn[index - 28] = value < 0.5f;
        break;
    default:
        break;
    }
}

std::wstring FxVexaPedalDelayI::getParameterText(int index)
{
    const float v = param(index);
    switch (index)
    {
    case 0:
        return m_character < 0 ? L"Undefine" : kCharacterNames[m_character];
    case 1:
        return isSynced(v) ? L"ON" : L"OFF";
    case 4:
    case 10:
    {
        // Both sides of the comparison are whole samples, so equality is exact unless limitDelay()
        // shortened the target.
        const int which = index == 4 ? 0 : 1;
        // A note longer than the line shows the delay that runs.
        if (m_synced && delayFor(which, v) == m_delay[which])
            return m_bpm[which].getBPMName(v);
        return wstringWithFormat(L"%1.0fms",
                                 m_delay[which] / static_cast<double>(LibCommon::sampleRate) * 1000.0);
    }
    case 7:
        // Values within 0.01 of the middle read as centred. Beyond that the distance is shown in
        // hundredths up to 50: a knob at 0.25 reads 25L.
        if (std::fabs(v - 0.5f) < 0.01f)
            return L"0";
        if (v < 0.5f)
            return wstringWithFormat(L"%dL", static_cast<int>((0.5f - v) * 100.0f));
        return wstringWithFormat(L"%dR", static_cast<int>((v - 0.5f) * 100.0f));
    case 13:
        return wstringWithFormat(L"Mode: %d", static_cast<int>(1000.0f * v) + 1);
    case 5:
    case 11:
        return oneDecimal(v);
    default:
        if (index >= 16 && index < kParameterCount)
            return oneDecimal(v);
        return FxCommon::getParameterText(index);
    }
}

void FxVexaPedalDelayI::drawWow() noexcept
{
    // Dividing by the count of possible values, one more than max - min, keeps the quotient below
    // 1. The offset thus runs from the low limit towards the high one.
    const float r =
        static_cast<float>(static_cast<double>(m_random() - std::minstd_rand::min()) /
                           static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min() + 1));
    m_wowOffset = m_character == kTape ? m_wowLow + (m_wowHigh - m_wowLow) * r : 8.82f + 13.23f * r;
}

void FxVexaPedalDelayI::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    // Channels beyond the second are not processed here.
    const int channels = std::min(p.iChannels, 2);
    if (p.iFrames <= 0 || channels < 1)
        return;
    // Without a valid character the input passes unchanged, and this return also keeps -1 away
    // from the switch below.
    if (m_character < 0)
    {
        copyThrough(p.in, p.out, p.iFrames, channels);
        return;
    }
    BlockChunks::forEach(static_cast<unsigned>(p.iFrames), static_cast<unsigned>(kPiece),
                         [&](unsigned from, unsigned count) noexcept
                         {
                             const int n = static_cast<int>(count);
                             Channels c{};
                             c.count = channels;
                             c.n = n;
                             for (int ch = 0; ch < channels; ++ch)
                             {
                                 // The stages read this limited copy and not the host's buffer, so
                                 // they may write an output sample and still find the dry input,
                                 // even when in and out are the same memory.
                                 OutputGuard::admit(p.in[ch] + from, m_input[ch], n, kInputLimit);
                                 c.out[ch] = p.out[ch] + from;
                             }
                             c.in[0] = m_input[0];
                             // With one channel both inputs point at the same buffer, so code that
                             // reads the right input gets the left one.
                             c.in[1] = m_input[channels - 1];
                             processPiece(c);
                             for (int ch = 0; ch < channels; ++ch)
                                 OutputGuard::clean(c.out[ch], n);
                         });
}

void FxVexaPedalDelayI::processPiece(Channels& c) noexcept
{
    switch (m_character)
    {
    case kDigital:
    case kAnalog:
        runSingleLine(c, m_character == kAnalog);
        break;
    case kReverse:
        runReverse(c);
        break;
    case kStereo:
    case kPingpong:
        runStereo(c, m_character == kPingpong);
        break;
    default:
        runTape(c, m_character == kMultiTap);
        break;
    }
    // The filters work on the finished mix in c.out, so they colour the dry part as well as the
    // wet.
    runFilters(c);
}

FxVexaPedalDelayI::WetGains FxVexaPedalDelayI::wetGains(const Channels& c) const noexcept
{
    // The balance applies only to two channels; a mono output takes the full mix gain. With mix
    // 0.8 and the knob at 0.75, stereo gets 0.4 on the left and 0.8 on the right.
    return {c.count > 1 ? m_mix[0] * m_panLeft : m_mix[0], m_mix[0] * m_panRight};
}

void FxVexaPedalDelayI::runSingleLine(Channels& c, bool analog) noexcept
{
    const float fs = LibCommon::sampleRate;
    const bool stereo = c.count > 1;
    const auto [gainL, gainR] = wetGains(c);
    // The feedback low-passes inline: y = b0 x - a1 y[n-1], as FiltOnePole::process runs them.
    float b0[2], a1[2], lowPassed[2];
    // The filter state lives in locals during the loop and is stored back at the end, for Analog
    // alone; Digital leaves the filters untouched.
    for (int ch = 0; ch < 2; ++ch)
    {
        b0[ch] = m_feedbackLowPass[ch].getB0();
        a1[ch] = m_feedbackLowPass[ch].getA1();
        lowPassed[ch] = m_feedbackLowPass[ch].getState();
    }
    for (int i = 0; i < c.n; ++i)
    {
        smooth(m_smoothed[0], m_delay[0], 0.01, 0.0001);
        const float xL = c.in[0][i], xR = c.in[1][i];
        // m_wet still holds the previous sample's read here, so the repeat is fed back one sample
        // late. Both channels use the first feedback knob and one write index.
        m_line1[0][static_cast<size_t>(m_write1)] = xL + m_feedback[0] * m_wet[0];
        if (stereo)
            m_line1[1][static_cast<size_t>(m_write1)] = xR + m_feedback[0] * m_wet[1];
        m_write1 = advance(m_write1, m_lineLength);
        // The read follows the advance, so m_write1 already points at the next cell to be written
        // when the delay is counted back from it.
        const double delay = m_smoothed[0] + m_lfo.tick(m_rate, m_depth, fs);
        m_wet[0] = readBehind(m_line1[0], m_write1, delay);
        c.out[0][i] = xL + gainL * m_wet[0];
        if (stereo)
        {
            m_wet[1] = readBehind(m_line1[1], m_write1, delay);
            c.out[1][i] = xR + gainR * m_wet[1];
        }
        // Comes after the output is written: the low-passed value goes into the feedback only, so
        // each repeat is duller than the one before while the first is heard unfiltered by this
        // stage.
        if (analog)
            for (int ch = 0; ch < c.count; ++ch)
                m_wet[ch] = lowPassed[ch] = b0[ch] * m_wet[ch] - a1[ch] * lowPassed[ch];
    }
    if (analog)
        for (int ch = 0; ch < c.count; ++ch)
            m_feedbackLowPass[ch].setSmoothState(lowPassed[ch]);
}

// One read of the line outside a crossfade, and a weighted sum of the old and new reads within
// one.
float FxVexaPedalDelayI::reverseRead(const std::vector<float>& line) const noexcept
{
    if (m_fadeOut < 0)
        return line[static_cast<size_t>(m_reverse)];
    const float* ramp = m_fadeRamp.get();
    const float f = m_fadeShape, out = ramp[m_fadeOut], in = ramp[m_fadeIn];
    // The shape knob bends the gains from the ramp itself at 0 to its square at 1. A ramp value of
    // 0.5 with the shape at 0.5 gives 0.75 * 0.5 = 0.375.
    const float e = f * in + (1.0f - f), g = f * out + (1.0f - f);
    return line[static_cast<size_t>(m_reverse)] * g * out + line[static_cast<size_t>(m_fadeRead)] * e * in;
}

// Moves the reverse read on one sample; a crossfade starts when it meets the target.
void FxVexaPedalDelayI::stepReverse() noexcept
{
    if (m_fadeOut >= 0)
    {
        // The two ramp indices mirror each other: a ramp of 4 passes through the pairs 3 and 0, 2
        // and 1, 1 and 2, 0 and 3, and then the fade is over.
        --m_fadeOut;
        ++m_fadeIn;
        m_fadeRead = retreat(m_fadeRead, m_lineLength);
        if (m_fadeOut < 0)
            m_reverse = advance(m_fadeRead, m_lineLength); // the step below lands on it
    }
    m_reverse = retreat(m_reverse, m_lineLength);
}

void FxVexaPedalDelayI::runReverse(Channels& c) noexcept
{
    const unsigned n = static_cast<unsigned>(c.n);
    // Positions a shifter does not fill keep this block's own input.
    for (int ch = 0; ch < c.count; ++ch)
    {
        // The shifted copy replaces the dry part of the output, while the delay line still records
        // the unshifted input from c.in.
        std::copy(c.in[ch], c.in[ch] + c.n, m_shifted[ch]);
        m_shifter[ch]->putSamples(m_shifted[ch], n);
        m_shifter[ch]->receiveSamples(m_shifted[ch], n);
    }
    const int rampLength = static_cast<int>(m_fFadeLength);
    // Decided once per piece, as the knobs and the ramp length are not changed within one.
    if (reverseIsSteady(rampLength))
        runReverseSteady(c, wetGains(c), rampLength);
    else
        runReverseGliding(c, wetGains(c), rampLength);
}

// No modulation and the delay at its target, a whole number of samples: the reverse read's
// target is then the write index less the delay, and the pointers need no per-sample
// arithmetic between crossfades.
bool FxVexaPedalDelayI::reverseIsSteady(int rampLength) const noexcept
{
    return rampLength > 0 && m_depth == 0.0f && m_lfo.smoothedDepth == 0.0f && m_smoothed[0] == m_delay[0] &&
           m_delay[0] == std::floor(m_delay[0]);
}

void FxVexaPedalDelayI::runReverseSteady(Channels& c, WetGains g, int rampLength) noexcept
{
    // The steady path does not tick the LFO, so it is told here how many samples go by.
    m_lfo.idle(c.n, m_rate, LibCommon::sampleRate);
    const int delay = static_cast<int>(m_delay[0]);
    for (int i = 0; i < c.n;)
    {
        if (m_fadeOut < 0)
        {
            // With a line of 1000, the write at 100 and a delay of 300, the target is -200 + 1000
            // = 800.
            int target = m_write1 - delay;
            if (target < 0)
                target += m_lineLength;
            int gap = m_reverse - target;
            if (gap < 0)
                gap += m_lineLength;
            // The pointers close in by two samples per sample; the crossfade starts at a gap of 1 or 0.
            if (gap > 1)
            {
                // Gap 10 allows a stretch of 5 and ends at 0; gap 5 allows 2 and ends at 1. Either
                // way the next turn of the loop starts the crossfade.
                const int run = runReverseStretch(c, g, i, std::min(c.n - i, gap / 2));
                i += run;
                if (run > 0)
                    continue;
            }
            else
                startFade(rampLength);
        }
        // Single steps serve the crossfade and the sample where the read stands on the write. The
        // write comes first, so such a read returns the sample just stored.
        writeReverse(c, i);
        readReverse(c, g, i);
        ++i;
    }
}

void FxVexaPedalDelayI::runReverseGliding(Channels& c, WetGains g, int rampLength) noexcept
{
    const float fs = LibCommon::sampleRate;
    const double length = static_cast<double>(m_lineLength);
    for (int i = 0; i < c.n; ++i)
    {
        smooth(m_smoothed[0], m_delay[0], 0.01, 0.0001);
        writeReverse(c, i);
        // The modulation can carry the sum out of range, so it is limited again before it becomes
        // a position.
        const double delay = limitDelay(m_smoothed[0] + m_lfo.tick(m_rate, m_depth, fs), m_lineLength);
        double position = std::floor(static_cast<double>(m_write1) - delay);
        if (position < 0.0)
            position += length;
        const int target = std::min(static_cast<int>(position), m_lineLength - 1);
        // The pointers close in by two samples per sample: meeting means landing on the target or
        // passing it, else an odd distance would let the reverse read run round the whole line.
        int gap = m_reverse - target;
        if (gap < 0)
            gap += m_lineLength;
        // A running fade is left to finish before another can start, and a ramp length of 0 means
        // the read goes on without one.
        if (m_fadeOut < 0 && gap <= 1 && rampLength > 0)
            startFade(rampLength);
        readReverse(c, g, i);
    }
}

// Up to `count` samples from `from` without a crossfade, as far as neither pointer wraps and the
// reverse read stays clear of this stretch's writes (it then reads what the line held before);
// returns how many ran, 0 when the read stands on this sample's write.
int FxVexaPedalDelayI::runReverseStretch(Channels& c, WetGains g, int from, int count) noexcept
{
    // Neither pointer wraps within the stretch; a read above the write meets it halfway.
    const int clear = m_reverse < m_write1 ? count : (m_reverse - m_write1 + 1) / 2;
    // With the read at 7 and the write at 4, clear is (7 - 4 + 1) / 2 = 2: the reads take 7 and 6,
    // the writes 4 and 5, and they do not overlap. The other two bounds stop at the end of the
    // line for the write and at its start for the read.
    const int run = std::min({count, m_lineLength - m_write1, m_reverse + 1, clear});
    if (run <= 0)
        return 0;
    for (int ch = 0; ch < c.count; ++ch)
    {
        float* const line = m_line1[ch].data();
        const float* const read = line + m_reverse;
        float* const wet = m_reversed[ch];
        for (int k = 0; k < run; ++k)
            wet[k] = read[-k];
        float* const write = line + m_write1;
        const float* const in = c.in[ch] + from;
        const float feedback = m_feedback[0];
        // The first sample feeds back the wet value left by the previous stretch or step; the rest
        // use the one before them in this stretch, the same one-sample lag as writeReverse().
        write[0] = in[0] + feedback * m_wet[ch];
        for (int k = 1; k < run; ++k)
            write[k] = in[k] + feedback * wet[k - 1];
        const float gain = ch == 0 ? g.left : g.right;
        const float* const dry = m_shifted[ch] + from;
        float* const out = c.out[ch] + from;
        for (int k = 0; k < run; ++k)
            out[k] = dry[k] + gain * wet[k];
        m_wet[ch] = wet[run - 1];
    }
    // The run was bounded by both ends, so a pointer can land exactly one past its end but no
    // further, and a plain reset replaces the modulo.
    m_write1 = m_write1 + run == m_lineLength ? 0 : m_write1 + run;
    m_reverse = m_reverse - run < 0 ? m_lineLength - 1 : m_reverse - run;
    return run;
}

void FxVexaPedalDelayI::writeReverse(const Channels& c, int i) noexcept
{
    const size_t w = static_cast<size_t>(m_write1);
    m_line1[0][w] = c.in[0][i] + m_feedback[0] * m_wet[0];
    if (c.count > 1)
        m_line1[1][w] = c.in[1][i] + m_feedback[0] * m_wet[1];
}

// Expects a rampLength above 0. The new read starts on the write position, so it begins with the
// newest sample and runs backwards from there, while the old read fades out.
void FxVexaPedalDelayI::startFade(int rampLength) noexcept
{
    m_fadeOut = rampLength - 1;
    m_fadeIn = 0;
    m_fadeRead = m_write1;
}

// The wet read and output of sample i, then both pointers move on.
void FxVexaPedalDelayI::readReverse(Channels& c, WetGains g, int i) noexcept
{
    m_wet[0] = reverseRead(m_line1[0]);
    c.out[0][i] = m_shifted[0][i] + g.left * m_wet[0];
    if (c.count > 1)
    {
        m_wet[1] = reverseRead(m_line1[1]);
        c.out[1][i] = m_shifted[1][i] + g.right * m_wet[1];
    }
    // Called once after both channels are read, because they share the reverse pointers and the
    // write index.
    stepReverse();
    m_write1 = advance(m_write1, m_lineLength);
}

void FxVexaPedalDelayI::runStereo(Channels& c, bool pingPong) noexcept
{
    const float fs = LibCommon::sampleRate;
    const bool stereo = c.count > 1;
    for (int i = 0; i < c.n; ++i)
    {
        smooth(m_smoothed[0], m_delay[0], 0.01, 0.0001);
        smooth(m_smoothed[1], m_delay[1], 0.01, 0.0001);
        const float xL = c.in[0][i], xR = c.in[1][i];
        // Ping-pong crosses the feedback: a click on the left is heard there after the first
        // delay, then goes into the right line and returns on the right after the second. Both
        // values are taken before either m_wet is renewed.
        const float backA = pingPong ? m_wet[1] : m_wet[0], backB = pingPong ? m_wet[0] : m_wet[1];
        m_line2[0][static_cast<size_t>(m_write2[0])] = xL + m_feedback[0] * backA;
        m_line2[1][static_cast<size_t>(m_write2[1])] = xR + m_feedback[1] * backB;
        m_write2[0] = advance(m_write2[0], m_lineLength);
        m_write2[1] = advance(m_write2[1], m_lineLength);
        // One LFO tick serves both lines, so they sway together even when their delay times
        // differ.
        const float offset = m_lfo.tick(m_rate, m_depth, fs);
        m_wet[0] = readBehind(m_line2[0], m_write2[0], m_smoothed[0] + offset);
        m_wet[1] = readBehind(m_line2[1], m_write2[1], m_smoothed[1] + offset);
        // Each side has its own mix knob here, and the pan is not used. In mono both lines are
        // summed under the first mix knob.
        if (stereo)
        {
            c.out[0][i] = xL + m_mix[0] * m_wet[0];
            c.out[1][i] = xR + m_mix[1] * m_wet[1];
        }
        else
            c.out[0][i] = xL + m_mix[0] * (m_wet[0] + m_wet[1]);
    }
}

void FxVexaPedalDelayI::runTape(Channels& c, bool multiTap) noexcept
{
    const float fs = LibCommon::sampleRate;
    const int n = c.n;
    // The heads record one mono signal, the mean of both channels, so equal inputs keep their
    // level.
    for (int i = 0; i < n; ++i)
        m_work[i] = c.count > 1 ? (c.in[0][i] + c.in[1][i]) * 0.5f : c.in[0][i];
    m_saturator.poly4BiasProcess(m_work, m_work, static_cast<unsigned>(n));
    // Drawn once per piece, so all heads share the same offset.
    drawWow();
    unsigned running = 0;
    // Tape runs its three heads whether selected or not, so their lines hold current audio when
    // the selection changes. Multi-tap skips a tap that is off, and its m_headOut then keeps old
    // samples.
    for (int k = 0; k < (multiTap ? kHeads : 3); ++k)
    {
        if (multiTap && !m_tapOn[k])
            continue;
        running |= 1u << k;
        TapeDelayLine& head = m_heads[static_cast<size_t>(k)];
        head.wow = m_wowOffset;
        head.targetDelay = m_headTime[static_cast<size_t>(k)];
        for (int i = 0; i < n; ++i)
            m_headOut[k][i] = head.tick(m_work[i], m_depth, m_rate, fs);
    }
    // Multi-tap sums only the heads that ran, which leaves those old samples out; with every tap
    // off the sum is silence. Tape uses the selected heads, and with none selected m_work keeps
    // the saturated input.
    const unsigned sum = multiTap ? running : m_selected;
    if (multiTap || sum != 0)
        for (int i = 0; i < n; ++i)
        {
            float s = 0.0f;
            for (int k = 0; k < kHeads; ++k)
                if (sum & (1u << k))
                    s += m_headOut[k][i];
            m_work[i] = s;
        }
    const float gainL = multiTap ? 1.0f : m_panLeft, gainR = multiTap ? 1.0f : m_panRight;
    for (int i = 0; i < n; ++i)
    {
        // The wet part goes out at half level with the dry input at full level; the mix knobs play
        // no part here.
        const float work = m_work[i] * 0.5f;
        c.out[0][i] = gainL * work + c.in[0][i];
        if (c.count > 1)
            c.out[1][i] = gainR * work + c.in[1][i];
    }
}

// Filters the output in place for Digital, Analog and Reverse; the other characters pass as they
// are. Reverse uses the low-passes that Analog runs inside its feedback loop, so the two
// characters share their state.
void FxVexaPedalDelayI::runFilters(Channels& c) noexcept
{
    const unsigned n = static_cast<unsigned>(c.n);
    if (c.count > 1)
    {
        // Both channels in one pass: the two recursions overlap.
        float* l = c.out[0];
        float* r = c.out[1];
        if (m_character == kReverse)
            lowPassPair(m_feedbackLowPass[0], l, m_feedbackLowPass[1], r, c.n);
        else if (m_character == kDigital)
            FiltBiQuad::vDSP_processPair(m_shelf[0], l, l, m_shelf[1], r, r, n);
        else if (m_character == kAnalog)
        {
            // The sections are worked on as a copy, so keep() has to follow the run to carry the
            // filter memory into the next piece.
            BiquadCascade::Sections a = BiquadCascade::stepsOf(m_analog[0]);
            BiquadCascade::Sections b = BiquadCascade::stepsOf(m_analog[1]);
            BiquadCascade::runPair(a, l, b, r, c.n);
            BiquadCascade::keep(m_analog[0], a);
            BiquadCascade::keep(m_analog[1], b);
        }
        return;
    }
    // Only one channel is left at this point, as the stereo case has returned.
    for (int ch = 0; ch < c.count; ++ch)
    {
        float* out = c.out[ch];
        if (m_character == kDigital)
            m_shelf[ch].vDSP_process(out, out, n);
        else if (m_character == kAnalog)
        {
            BiquadCascade::Sections s = BiquadCascade::stepsOf(m_analog[ch]);
            BiquadCascade::run(s, out, c.n);
            BiquadCascade::keep(m_analog[ch], s);
        }
        else if (m_character == kReverse)
            m_feedbackLowPass[ch].process(out, out, n);
    }
}
