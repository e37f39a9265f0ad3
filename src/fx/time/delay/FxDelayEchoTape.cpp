/*
 * Feeds a saturated mono input into three tape heads in parallel and adds the selected heads' mix
 * back to each dry channel. processBlock() cuts the block at each new wow draw, gives the three
 * heads the same offset and passes the stretches to processPiece(), which works in buffers on the
 * stack. Parameter changes store gains, filter settings and delay targets; the lines glide to
 * those targets while audio runs. The meter is filled from the input path and read through
 * getRealtimeData(). The lines need their length before times are applied, because a time is
 * limited to what its line holds.
 */
#include "fx/time/delay/FxDelayEchoTape.h"

#include "dsp/BlockChunks.h"
#include "dsp/FxFormat.h"
#include "dsp/LibCommon.h"
#include "dsp/OutputGuard.h"
#include "platform/VectorDSP.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.5f}, {0.5f}, {0.006f}, {0.5f}, {0.5f}, {0.5f},
                                           {1.0f}, {0.5f}, {0.5f}, {0.5f},   {0.5f}, {0.5f}, {0.75f}};
constexpr int kMaxHeadMode = 6; // all three heads

double shelfDb(float v) noexcept
{
    return 24.0 * static_cast<double>(v) - 12.0;
}

// The shelves show one decimal only below -10 dB, the gains from -10 dB down.
std::wstring shelfDbText(double db)
{
    if (db == -10.0)
        return wstringWithFormat(L"%1.2fdB", db);
    return signedDbText(static_cast<float>(db));
}

// Heads 1, 2 and 3 of each mode, as bits.
constexpr unsigned kModeHeads[kMaxHeadMode + 1] = {0b001, 0b010, 0b100, 0b101, 0b011, 0b110, 0b111};
} // namespace

// Does one step of the loop in runHeads() for a single head, but opens and keeps the cursor for
// each sample instead of once per stretch. The two must stay in step, or a head run alone would
// sound different from one in the effect.
float FxDelayEchoTape::TapeDelayLine::tick(double x) noexcept
{
    GlidingDelayLine::Cursor c = line.cursor();
    c.lastWet = WowOffset::tick(c, aim(), static_cast<float>(x + feedback * c.lastWet));
    line.keep(c);
    return c.lastWet;
}

FxDelayEchoTape::FxDelayEchoTape() : DelayEffect({13, 11, 12, 7}, SyncSense::AtOrBelowHalf)
{
    defineParameters(kParameters);
    m_highPass.setHPF(20.0f);
    for (TapeDelayLine& h : m_heads)
        h.line.resize(LibCommon::sampleRate);
    reapplyParameters({0, 6, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13});
    // Comes last so that the delays start at 0 and sweep up to the times just set, rather than
    // start there.
    reset();
}

// The lines take the new rate's length and sweep up from 0 again; times and shelves follow it.
void FxDelayEchoTape::onSampleRateChanged()
{
    for (TapeDelayLine& h : m_heads)
        h.line.resize(LibCommon::sampleRate);
    reset();
    reapplyParameters({2, 13, 8, 9, 10, 5, 4});
    m_highPass.setHPF(20.0f);
}

void FxDelayEchoTape::reset()
{
    DelayEffect::reset();
    for (TapeDelayLine& h : m_heads)
    {
        h.line.clear();
        h.line.setLastWet(0.0f);
        h.line.setWriteIndex(0);
        h.line.setSmoothed(0.0f);
    }
    m_wow.restart();
}

void FxDelayEchoTape::clearFilters() noexcept
{
    m_highPass.clear();
    m_highPass.setHPF(20.0f);
    m_bass.clearBuffer();
    m_treble.clearBuffer();
}

void FxDelayEchoTape::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        m_fInputGain = knobGain(value);
        break;
    case 1:
        setBalance(value);
        break;
    case 2:
        // With the knob at 0.5 the range is 8.82 to 22.05 samples.
        m_wow.setRange(static_cast<float>((0.0002 * value + 0.0001) * 44100.0),
                       static_cast<float>((0.0004 * value + 0.0003) * 44100.0));
        break;
    case 3:
        // Values above the seven modes run all three heads.
        m_iHeadMode = std::min(static_cast<int>(1000.0f * value), kMaxHeadMode);
        break;
    case 4:
        m_bass.setLS(static_cast<float>(shelfDb(value)), 125.0f, 4.0f);
        break;
    case 5:
        m_treble.setHS(static_cast<float>(shelfDb(value)), 3500.0f, 4.0f);
        break;
    case 6:
        m_fOutputGain = knobGain(value);
        break;
    case 11:
        // runHeads() takes the factor from each head, so the base class's value alone would not
        // reach the loops.
        for (TapeDelayLine& h : m_heads)
            h.feedback = value;
        DelayEffect::applyParameter(index, value);
        break;
    case 13:
        setHeadTimes(value);
        break;
    default:
        DelayEffect::applyParameter(index, value);
        break;
    }
}

// Turns the echo down on one side and leaves the other at full; the dry signal is not touched.
// 0.25 gives left 1 and right 0.5, 0.75 gives left 0.5 and right 1.
void FxDelayEchoTape::setBalance(float value) noexcept
{
    m_fLeftEcho = value <= 0.5f ? 1.0f : 2.0f * (1.0f - value);
    m_fRightEcho = value <= 0.5f ? 2.0f * value : 1.0f;
}

// Free: heads of 69-177, 131-337 and 189-489 ms. Synced: head 1 takes the notes "1/32" to
// "1/4", heads 2 and 3 twice and four times its length.
void FxDelayEchoTape::setHeadTimes(float time) noexcept
{
    float samples[kHeads];
    if (synced())
    {
        constexpr float kStep = 0.0769230798f; // 1/13: one note of the table
        float* nv = m_fNoteValues;
        nv[0] = static_cast<float>(static_cast<double>(time) * 0.5538461538461539);
        // Doubling a note takes three table entries, except from the first one, whose double is
        // the next entry. So a head 1 below one step puts the others 1 and 4 entries up, otherwise
        // 3 and 6. Time 0.5 gives 0.277, 0.508 and 0.738, which is 3.6, 6.6 and 9.6 entries.
        if (nv[0] < kStep)
        {
            nv[1] = nv[0] + kStep;
            nv[2] = nv[0] + 0.307692319f;
        }
        else
        {
            nv[1] = nv[0] + 0.230769232f;
            nv[2] = nv[1] + 0.230769232f;
        }
        for (int k = 0; k < kHeads; ++k)
            samples[k] = noteSamples(nv[k]);
    }
    else
    {
        const double fs = LibCommon::sampleRate;
        samples[0] = static_cast<float>(fs * static_cast<double>(108.0f * time + 69.0f) * 0.001);
        samples[1] = static_cast<float>(fs * static_cast<double>(206.0f * time + 131.0f) * 0.001);
        samples[2] = static_cast<float>(fs * static_cast<double>(300.0f * time + 189.0f) * 0.001);
    }
    for (int k = 0; k < kHeads; ++k)
        m_heads[k].line.setTarget(samples[k]);
}

std::wstring FxDelayEchoTape::getParameterText(int index)
{
    switch (index)
    {
    case 0:
    case 6:
        return signedDbText(30.0f * param(index) - 15.0f);
    case 1:
    {
        const float v = param(1);
        const int d = static_cast<int>((0.5f - v) * 100.0f), e = static_cast<int>((v - 0.5f) * 100.0f);
        // Truncation makes a value less than one percent from the centre read as 0; 0.25 reads
        // 25L.
        if (d == 0 || e == 0)
            return L"0";
        return v < 0.5f ? wstringWithFormat(L"%dL", d) : wstringWithFormat(L"%dR", e);
    }
    case 3:
        return wstringWithFormat(L"Mode: %d", m_iHeadMode + 1);
    case 4:
    case 5:
        return shelfDbText(shelfDb(param(index)));
    case 8:
    case 9:
    case 10:
        return headTimeText(index - 8);
    default:
        return DelayEffect::getParameterText(index);
    }
}

// The note name while synced, otherwise the milliseconds (no unit) of the time that runs: the
// free law's value, or what the line could hold of a note too long for it.
std::wstring FxDelayEchoTape::headTimeText(int k) const
{
    // These repeat the slopes and bases in setHeadTimes(); change both together, or the text will
    // no longer match the delay.
    static constexpr float kSlope[kHeads] = {108.0f, 206.0f, 300.0f};
    static constexpr float kBase[kHeads] = {69.0f, 131.0f, 189.0f};
    const GlidingDelayLine& line = m_heads[k].line;
    if (synced() && !line.targetShortened())
        return m_bpmTable.getBPMName(m_fNoteValues[k]);
    if (synced())
        return wstringWithFormat(L"%1.0f", static_cast<double>(line.target()) * 1000.0 /
                                               static_cast<double>(LibCommon::sampleRate));
    return wstringWithFormat(L"%1.0f", static_cast<double>(kSlope[k] * param(13) + kBase[k]));
}

bool FxDelayEchoTape::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    // A wrong id, a null buffer or one too small for a float is refused, and nothing is written.
    if (dataId != kMeterId || buffer == nullptr || bufferSize < static_cast<int>(sizeof(float)))
        return false;
    const float level = std::clamp(m_fMeterLevel, kMeterFloor, kMeterCeiling);
    std::memcpy(buffer, &level, sizeof level);
    return true;
}

int FxDelayEchoTape::realtimeDataSize(int dataId)
{
    return dataId == kMeterId ? static_cast<int>(sizeof(float)) : 0;
}

void FxDelayEchoTape::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int n = p.iFrames, channels = std::min(p.iChannels, 2);
    if (n <= 0 || channels <= 0)
        return;
    forEachStretchOf(
        n, WowOffset::kFrames, m_wow.untilDraw(),
        [this]() noexcept
        {
            // One draw serves all three heads, so their aims shift by the same offset and hold it
            // until the next draw.
            const float w = m_wow.draw();
            for (TapeDelayLine& h : m_heads)
                h.wowOffset = w;
        },
        [this, &p](int offset, int m) noexcept { processPiece(p, offset, m); });
    finishStereo(p);
}

// Saturated input through the heads, mixed, levelled and shelved, then added to each dry
// channel under the output gain. The output may alias the input.
void FxDelayEchoTape::processPiece(const IFxCommon::ProcessParam& p, int offset, int n) noexcept
{
    float work[BlockChunks::kFrames], h1[BlockChunks::kFrames], h2[BlockChunks::kFrames],
        h3[BlockChunks::kFrames];
    float* const heads[kHeads] = {h1, h2, h3};
    const auto count = static_cast<unsigned>(n);
    readInput(p, offset, n, work);
    m_highPass.HPF_Process(work, work, count);
    m_saturation.process(work, work, count);
    runHeads(work, heads, n);
    mixHeads(heads, work, n);
    vDSP_vsmul(work, 1, &m_fLevel, work, 1, count);
    m_bass.vDSP_process(work, work, count);
    m_treble.vDSP_process(work, work, count);
    const float gain = m_fOutputGain;
    const float* inL = p.in[0] + offset;
    float* outL = p.out[0] + offset;
    for (int k = 0; k < n; ++k)
        outL[k] = (m_fLeftEcho * work[k] + inL[k]) * gain;
    if (p.iChannels < 2)
        return;
    const float* inR = p.in[1] + offset;
    float* outR = p.out[1] + offset;
    for (int k = 0; k < n; ++k)
        outR[k] = (m_fRightEcho * work[k] + inR[k]) * gain;
}

// Two channels are averaged rather than added, so the same signal on both sides keeps the level it
// has in mono: 0.4 and 0.4 at gain 1 give 0.4.
void FxDelayEchoTape::readInput(const IFxCommon::ProcessParam& p, int offset, int n, float* work) noexcept
{
    const float g = m_fInputGain;
    const float* l = p.in[0] + offset;
    if (p.iChannels >= 2)
    {
        const float* r = p.in[1] + offset;
        for (int k = 0; k < n; ++k)
            work[k] = (l[k] * g + r[k] * g) * 0.5f;
    }
    else
        for (int k = 0; k < n; ++k)
            work[k] = l[k] * g;
    // The meter reads the signal after the input gain but before the high-pass and the saturation.
    for (int k = 0; k < n; ++k)
        meter(work[k]);
}

// Runs the heads that the mode leaves out as well, so a switch of mode finds their lines already
// filled. Aim and feedback are read once and hold for the whole stretch. The cursors are local
// copies: without keep() the write position and glide of the stretch would be lost.
void FxDelayEchoTape::runHeads(const float* work, float* const* heads, int n) noexcept
{
    GlidingDelayLine::Cursor c[kHeads];
    float aim[kHeads], feedback[kHeads];
    for (int h = 0; h < kHeads; ++h)
    {
        c[h] = m_heads[h].line.cursor();
        aim[h] = m_heads[h].aim();
        feedback[h] = m_heads[h].feedback;
    }
    for (int k = 0; k < n; ++k)
    {
        const float x = work[k];
        for (int h = 0; h < kHeads; ++h)
        {
            c[h].lastWet = WowOffset::tick(c[h], aim[h], x + feedback[h] * c[h].lastWet);
            heads[h][k] = c[h].lastWet;
        }
    }
    for (int h = 0; h < kHeads; ++h)
        m_heads[h].line.keep(c[h]);
}

// Sums the selected heads without scaling, so the echo can grow with the number of heads. Mode
// index 3 has the mask 0b101, which adds heads 1 and 3.
void FxDelayEchoTape::mixHeads(float* const* heads, float* work, int n) const noexcept
{
    const unsigned mask = kModeHeads[m_iHeadMode];
    const auto count = static_cast<vDSP_Length>(n);
    bool first = true;
    for (int h = 0; h < kHeads; ++h)
    {
        if (!(mask & (1u << h)))
            continue;
        // The first head is copied, not added, because work still holds the input that fed the
        // heads.
        if (first)
            std::memcpy(work, heads[h], static_cast<size_t>(n) * sizeof(float));
        else
            vDSP_vadd(work, 1, heads[h], 1, work, 1, count);
        first = false;
    }
}

// The peak of each 50 ms window of the input, in dB.
void FxDelayEchoTape::meter(float s) noexcept
{
    // At 44100 Hz the count runs to 2205; the next call publishes the peak and starts a new
    // window.
    if (static_cast<double>(m_iMeterCount) < static_cast<double>(LibCommon::sampleRate) * 0.05)
    {
        m_fMeterPeak = std::max(m_fMeterPeak, std::fabs(s));
        ++m_iMeterCount;
        return;
    }
    // A silent window would ask for the logarithm of 0, so it reports the floor instead.
    m_fMeterLevel = m_fMeterPeak > 0.0f ? 20.0f * std::log10(m_fMeterPeak) : kMeterFloor;
    m_iMeterCount = 0;
    m_fMeterPeak = 0.0f;
}
