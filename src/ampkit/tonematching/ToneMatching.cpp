/*
 * Runs tone matching as a state machine: command() changes the state and processBlock() picks the
 * audio path from it. While learning, a block is first passed through, and its output is then
 * mixed to mono for m_learner. calculate() turns the two stored spectra into coefficients, but
 * only apply() hands them to the FIRs that match() runs. A full run is therefore the command
 * sequence 100, 101, 200, 201, 300, 400. m_bFilterReady tells both the audio path and the data
 * getters whether m_filter may be used.
 */
#include "ampkit/tonematching/ToneMatching.h"

#include "ampkit/cabinet/ChunkedBlock.h"
#include "ampkit/cabinet/KnobGain.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
using ChunkedBlock::kChunk;
constexpr int kBins = FreqResponseDiff::kBins;
// No command, flags clear, 0 dB while learning, fully matched, 0 dB out, tone controls flat.
constexpr FxParameterSpec kParameters[ToneMatching::kNumParameters] = {{0.0f}, {0.0f}, {0.0f}, {0.5f}, {1.0f},
                                                                       {0.5f}, {0.5f}, {0.5f}, {0.5f}};
} // namespace

ToneMatching::ToneMatching() : m_learner(std::make_unique<FreqResponseDiff>())
{
    // A unit impulse, so the filter is an identity until a calculation or setBinaryData() replaces
    // it.
    m_filter[0] = 1.0f;
    for (ProcessFIR& fir : m_fir)
        fir.SetFIRLength(FreqResponseDiff::kFilterTaps);
    defineParameters(kParameters);
    m_learner->SetSampleRate(LibCommon::sampleRate);
    // The defaults from index 3 on: parameter 0 would run a command, 1 and 2 are flags.
    for (int i = 3; i < kNumParameters; ++i)
        applyParameter(i, param(i));
}

ToneMatching::~ToneMatching() = default;

// Only the learner and the tone controls are refreshed: the two gains and the match amount have no
// rate in them, and parameter 0 would repeat its command.
void ToneMatching::onSampleRateChanged()
{
    m_learner->SetSampleRate(LibCommon::sampleRate);
    for (int i = 6; i < kNumParameters; ++i)
        applyParameter(i, param(i));
}

void ToneMatching::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        // For example 0.101 gives code 101, while 0.1009 still gives 100.
        command(static_cast<int>(1000.0f * value)); // truncated in float
        break;
    case 1:
        m_bFlag1 = value != 0.0f;
        break;
    case 2:
        m_bFlag2 = value != 0.0f;
        break;
    case 3:
        m_fInputGain = knobGain(value, -15.0f, 30.0f);
        break;
    case 4:
        m_fMatchAmount = value;
        break;
    case 5:
        m_fOutputGain = knobGain(value, -15.0f, 30.0f);
        break;
    default:
        // Indices 6 to 8 become bands 0 to 2, set alike on both channels.
        for (ToneControl& t : m_tone)
            t.set(index - 6, value);
        break;
    }
}

// Control thread. A spectrum counts as learned only once it has been stored from at least one
// analysed collection; the first learn-source command is obeyed although a new module already
// analyses as in state 0.
void ToneMatching::command(int code)
{
    m_iCode = code;
    switch (code)
    {
    case 0:
        m_iState = Idle;
        break;
    case 100:
        // A repeated 100 must not clear what has been learned so far.
        if (m_iState == LearningSource && m_bSourceStarted)
            break;
        m_iState = LearningSource;
        m_learner->SetMode(1);
        m_bSourceStarted = true;
        break;
    case 101:
    case 201:
        // A store counts only while its own spectrum is being learned. The state stays, so
        // learning goes on and a later store can take a fuller maximum.
        if (m_iState != (code == 101 ? LearningSource : LearningTarget))
            break;
        // The flag is set but never cleared here. A collection is 8 * 4096 = 32768 samples, about
        // 0.74 s at 44.1 kHz, so a store sent sooner after the start does not yet mark the
        // spectrum as learned.
        m_learner->SetMode(code == 101 ? 2 : 4);
        (code == 101 ? m_bSourceLearned : m_bTargetLearned) |= m_learner->hasAnalysis();
        break;
    case 200:
        if (m_iState == LearningTarget)
            break;
        m_iState = LearningTarget;
        m_learner->SetMode(3);
        break;
    // The learner keeps its data during the pause, but a following 200 finds another state and
    // starts the target afresh through SetMode(3).
    case 202:
        m_iState = TargetPaused;
        break;
    case 300:
        calculate();
        break;
    case 400:
        apply();
        break;
    default:
        break;
    }
}

// Needs both spectra. A second 300 in a row does nothing; another command has to change the state
// before a new calculation. The audio passes unchanged in the Calculated state until command 400.
void ToneMatching::calculate()
{
    if (m_iState == Calculated || !m_bSourceLearned || !m_bTargetLearned)
        return;
    // Down while m_filter is rewritten, because getBinaryData() and processBlock() test it.
    m_bFilterReady = false;
    m_iState = Calculated;
    m_learner->SetMode(5);
    m_learner->GetCoefs(m_lowShelfB, m_lowShelfA, m_peak1B, m_peak1A, m_peak2B, m_peak2A, m_filter,
                        m_highPeakB, m_highPeakA);
    m_bFilterReady = true;
}

// Sets the state even when no filter is ready; processBlock() then passes the input through. The
// biquads get their coefficients here, but match() does not run them.
void ToneMatching::apply()
{
    for (int c = 0; c < 2; ++c)
    {
        m_fir[c].SetFIRCoef(m_filter);
        m_biquad[c][0].SetCoef(m_lowShelfB, m_lowShelfA);
        m_biquad[c][1].SetCoef(m_peak1B, m_peak1A);
        m_biquad[c][2].SetCoef(m_peak2B, m_peak2A);
        m_biquad[c][3].SetCoef(m_highPeakB, m_highPeakA);
    }
    m_iState = Applying;
}

void ToneMatching::reset()
{
    for (int c = 0; c < 2; ++c)
    {
        m_fir[c].clearHistory();
        m_tone[c].clear();
    }
}

int ToneMatching::realtimeDataSize(int dataId)
{
    // 2 * 4096 = 8192 bytes, which is 2048 bins of 4 bytes. A size of 0 marks an unknown id, and
    // getRealtimeData() relies on that.
    return dataId >= 0 && dataId <= 2 ? 2 * FreqResponseDiff::N : 0;
}

// dB of the spectrum; an empty bin reads as the smallest normal float's level (about -758 dB)
// instead of minus infinity.
bool ToneMatching::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    if (buffer == nullptr || realtimeDataSize(dataId) == 0 || bufferSize < realtimeDataSize(dataId))
        return false;
    auto* dst = static_cast<float*>(buffer);
    if (dataId == 0)
        m_learner->GetSourceMag(dst);
    else if (dataId == 1)
        m_learner->GetTargetMag(dst);
    else
        m_learner->GetDiffMag(dst);
    for (int i = 0; i < kBins; ++i)
        dst[i] = 20.0f * std::log10(std::max(dst[i], FLT_MIN));
    return true;
}

int ToneMatching::getBinaryDataSize(int dataId)
{
    return dataId == 0 ? kFilterBytes : 0;
}

bool ToneMatching::getBinaryData(int dataId, void* buffer, int bufferSize)
{
    if (dataId != 0 || buffer == nullptr || !m_bFilterReady || bufferSize < kFilterBytes)
        return false;
    std::memcpy(buffer, m_filter, kFilterBytes);
    return true;
}

// Restores a stored filter without a calculation. It only fills m_filter; command 400 must follow
// to hand it to the FIRs. The size must match exactly, whereas getBinaryData() accepts a larger
// buffer.
bool ToneMatching::setBinaryData(int dataId, void* buffer, int bufferSize)
{
    if (dataId != 0 || buffer == nullptr || bufferSize != kFilterBytes)
        return false;
    m_bFilterReady = false;
    std::memcpy(m_filter, buffer, kFilterBytes);
    m_bFilterReady = true;
    return true;
}

void ToneMatching::passThrough(const IFxCommon::ProcessParam& p, int channels, float gain) noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        // Input and output may be the same buffer or overlap, hence memmove.
        if (p.in[c] != p.out[c])
            std::memmove(p.out[c], p.in[c], static_cast<size_t>(p.iFrames) * sizeof(float));
        if (gain != 1.0f)
            vDSP_vsmul(p.out[c], 1, &gain, p.out[c], 1, static_cast<vDSP_Length>(p.iFrames));
    }
}

// The mono mix of the output (after the input gain) to the learner, in pieces; once a piece
// completes a collection the rest of the block is dropped, as for a whole block.
void ToneMatching::analyse(const IFxCommon::ProcessParam& p, int channels) noexcept
{
    float mono[kChunk];
    for (int done = 0; done < p.iFrames;)
    {
        const int m = std::min(kChunk, p.iFrames - done);
        const float* l = p.out[0] + done;
        // The mean, not the sum, so two equal channels measure the same as one mono channel.
        if (channels == 2)
            for (int i = 0; i < m; ++i)
                mono[i] = (l[i] + p.out[1][done + i]) * 0.5f;
        else
            std::memcpy(mono, l, static_cast<size_t>(m) * sizeof(float));
        ChunkedBlock::copyFinite(mono, mono, m);
        if (m_learner->process(mono, m))
            return;
        done += m;
    }
}

void ToneMatching::match(int channel, const float* in, float* out, int n) noexcept
{
    float dry[kChunk];
    float wet[kChunk];
    const float m = m_fMatchAmount;
    for (int done = 0; done < n;)
    {
        const int len = std::min(kChunk, n - done);
        ChunkedBlock::copyFinite(in + done, dry, len);
        m_fir[channel].Process(dry, wet, len);
        m_tone[channel].process(wet, len);
        for (int i = 0; i < len; ++i)
            out[done + i] = ((1.0f - m) * dry[i] + m * wet[i]) * m_fOutputGain;
        done += len;
    }
}

void ToneMatching::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iChannels < 1 || p.iFrames <= 0)
        return;
    // Any count other than 2 is handled as channel 0 alone.
    const int channels = p.iChannels == 2 ? 2 : 1;
    switch (m_iState)
    {
    case LearningSource:
    case LearningTarget:
    case TargetPaused:
        // Must come before analyse(), which reads the output buffers. The input gain applies to
        // the target states only, so the source is learned at its own level.
        passThrough(p, channels, m_iState == LearningSource ? 1.0f : m_fInputGain);
        if (m_iState != TargetPaused)
            analyse(p, channels);
        break;
    case Applying:
        if (m_bFilterReady)
        {
            for (int c = 0; c < channels; ++c)
                match(c, p.in[c], p.out[c], p.iFrames);
            break;
        }
        [[fallthrough]];
    default:
        passThrough(p, channels, 1.0f);
        break;
    }
}
