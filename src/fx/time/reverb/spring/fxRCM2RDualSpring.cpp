/*
 * Runs two independent spring tanks, one per channel, each followed by its own low cut and output
 * guard, and measures the guarded output for two meters. A setting is routed by its index to one
 * tank, where it overwrites part of that tank's fixed voicing, so voicings are applied before
 * settings. With the link on, setParameter repeats a change on the other tank; m_bPropagate
 * switches this off while settings are restored or copied.
 */
#include "fx/time/reverb/spring/fxRCM2RDualSpring.h"

#include "dsp/FxFormat.h"
#include "dsp/OutputGuard.h"
#include "fx/time/reverb/StereoBlock.h"
#include "fx/time/reverb/spring/SpringVoicing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.6f}, {0.0f}, {0.5f}, {0.534f}, {0.8f}, {0.0f},
                                           {0.5f}, {0.6f}, {0.0f}, {0.5f}, {0.534f}, {0.8f}};

constexpr SpringVoicing kVoicing = {0.329f, 0.5f,   0.151f, 0.562f, 0.0f,   0.411f, 0.397f,
                                    0.5f,   0.712f, 0.5f,   0.5f,   0.438f, 0.5f,   0.603f,
                                    0.329f, 0.603f, 0.767f, 0.247f, 0.808f, 0.5f,   0.5f};

// Loop feedback and reverb damping (engine parameters 2 and 17) of "2", "3" and "4" springs.
constexpr float kSprings[2][3][2] = {{{0.151f, 0.247f}, {0.3f, 0.2f}, {0.5f, 0.16f}},
                                     {{0.436f, 0.151f}, {0.6f, 0.13f}, {0.8f, 0.1f}}};

int springsSetting(float v) noexcept
{
    // The comparison is made in double, so both 0.3f, which lies just above 0.3, and 0.7f, which
    // lies just below 0.7, select the middle entry.
    const double x = v;
    return x < 0.3 ? 0 : (x < 0.7 ? 1 : 2);
}

constexpr float kMeterFloor = 1e-5f;
} // namespace

fxRCM2RDualSpring::fxRCM2RDualSpring()
{
    defineParameters(kParameters);
    reset();
    applyVoicings();
    reapplyParameters({0, 1, 2, 3, 4, 5, 6});
    m_bPropagate = true;
    reapplyParameters({7, 8, 9, 10, 11, 12});
}

void fxRCM2RDualSpring::applyVoicings() noexcept
{
    applySpringVoicing(m_tankA, kVoicing);
    m_tankB.setRevmodelCoefExchange(true);
    applySpringVoicing(m_tankB, kVoicing);
}

void fxRCM2RDualSpring::setParameter(int index, float value)
{
    float admitted = value;
    // A refused index or value changes neither tank. The mirrored tank gets the value as admit
    // left it.
    if (!parameters().admit(index, admitted))
        return;
    FxCommon::setParameter(index, value);
    // The link's own change is not mirrored: applyParameter copies the whole of tank A when the
    // link goes on.
    if (index == kLink || m_fLink <= 0.5f || !m_bPropagate)
        return;
    // Works both ways: index 3 is repeated at 10, and index 10 at 3.
    setUnmirrored(index < kLink ? index + kTankB : index - kTankB, admitted);
}

void fxRCM2RDualSpring::setUnmirrored(int index, float value)
{
    const bool propagate = m_bPropagate;
    // The flag is put back to its earlier value rather than to true, so a call made while
    // mirroring is already off leaves it off.
    m_bPropagate = false;
    FxCommon::setParameter(index, value);
    m_bPropagate = propagate;
}

void fxRCM2RDualSpring::applyParameter(int index, float value) noexcept
{
    if (index == kLink)
    {
        m_fLink = value;
        // Tank A wins when the link goes on: its six settings overwrite those of tank B.
        if (value > 0.5f)
            for (int i = 0; i < kLink; ++i)
                setUnmirrored(i + kTankB, param(i));
        return;
    }
    if (index < kLink)
        applyTankParameter(0, index, value);
    else
        applyTankParameter(1, index - kTankB, value);
}

void fxRCM2RDualSpring::applyTankParameter(int tank, int role, float value) noexcept
{
    springrevb& engine = tank == 0 ? m_tankA : m_tankB;
    const double v = value;
    switch (role)
    {
    // The middle position, 0.5, gives 0.3 and 0.625, which the engine turns into -6 dB of spring
    // and +3.75 dB of reverb.
    case 0:
        engine.setParameter(0, static_cast<float>(0.2 * v + 0.2));
        engine.setParameter(1, static_cast<float>(0.25 * v + 0.5));
        break;
    case 1:
        engine.setParameter(15, value);
        break;
    // The cutoff runs from 20 to 150 Hz.
    case 2:
        (tank == 0 ? m_lowCutA : m_lowCutB).setHP(0.0f, static_cast<float>(130.0 * v + 20.0), 0.7f);
        break;
    case 3:
    {
        // The same choice differs by tank: at 0.5 tank A gets feedback 0.3 and damping 0.2, tank B
        // 0.6 and 0.13.
        const float* s = kSprings[tank][springsSetting(value)];
        engine.setParameter(2, s[0]);
        engine.setParameter(17, s[1]);
        break;
    }
    case 4:
        // The offset keeps the delay off zero: the range 0..1 becomes 50 to 3000 samples in the
        // engine, and 0.534 gives 1625.
        engine.setParameter(3, static_cast<float>(0.59 * v + 0.01));
        break;
    case 5:
        engine.setParameter(16, static_cast<float>(0.4 * v + 0.6));
        break;
    default:
        break;
    }
}

std::wstring fxRCM2RDualSpring::getParameterText(int index)
{
    const float v = getParameter(index);
    if (index == kLink)
        return v > 0.5f ? L"ON" : L"OFF";
    if (index == 3 || index == 3 + kTankB)
    {
        const wchar_t* names[3] = {L"2", L"3", L"4"};
        return names[springsSetting(v)];
    }
    return FxCommon::getParameterText(index);
}

void fxRCM2RDualSpring::reset()
{
    m_tankA.clearAll();
    m_tankB.clearAll();
    m_lowCutA.clearBuffer();
    m_lowCutB.clearBuffer();
}

void fxRCM2RDualSpring::onSampleRateChanged()
{
    reset();
    m_tankA.onSampleRateChanged();
    m_tankB.onSampleRateChanged();
    // Tank B needs no second call for the exchanged lengths, since its reverb keeps that flag
    // across rate changes.
    applySpringVoicing(m_tankA, kVoicing);
    applySpringVoicing(m_tankB, kVoicing);
    const bool propagate = m_bPropagate;
    m_bPropagate = false;
    // Index 6 is left out because applying it above 0.5 would copy tank A's settings to tank B.
    reapplyParameters({0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12});
    m_bPropagate = propagate;
    m_iMeterCount = 0;
}

void fxRCM2RDualSpring::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int n = p.iFrames;
    if (n <= 0 || p.iChannels <= 0)
        return;
    // With a single channel, tank B does not run and its meter stands still.
    const int c = std::min(p.iChannels, 2);
    runTank(m_tankA, m_lowCutA, p.in[0], p.out[0], n);
    if (c == 2)
        runTank(m_tankB, m_lowCutB, p.in[1], p.out[1], n);
    StereoBlock::passExtraChannels(p);
    updateMeters(p.out, c, n);
}

void fxRCM2RDualSpring::runTank(springrevb& tank, FiltBiQuad& lowCut, float* in, float* out, int n) noexcept
{
    float* ins[1] = {in};
    float* outs[1] = {out};
    IFxCommon::ProcessParam one;
    one.iChannels = 1;
    one.iFrames = n;
    one.in = ins;
    one.out = outs;
    tank.process(one);
    // The tank's output already contains the dry signal, so the low cut acts on dry and wet
    // together.
    lowCut.vDSP_process(out, out, static_cast<unsigned>(n));
    OutputGuard::clean(out, n);
}

// Each 50 ms window plus one unmeasured sample moves the meter 40 % of the way to its peak.
void fxRCM2RDualSpring::updateMeters(float** out, int channels, int n) noexcept
{
    const float window = 0.05f * LibCommon::sampleRate;
    for (int i = 0; i < n; ++i)
    {
        // The count runs on across blocks. At 44100 Hz the window is 2205 frames, and the next
        // frame only closes it.
        if (static_cast<float>(m_iMeterCount) < window)
        {
            for (int ch = 0; ch < channels; ++ch)
                m_fPeak[ch] = std::max(m_fPeak[ch], std::fabs(out[ch][i]));
            ++m_iMeterCount;
            continue;
        }
        m_iMeterCount = 0;
        for (int ch = 0; ch < channels; ++ch)
        {
            // The floor keeps log10 away from zero and puts silence at -100 dB. Starting from 0
            // dB, peaks of 0.1 move the meter to -8 and then to -12.8 dB.
            const float peak = std::max(m_fPeak[ch], kMeterFloor);
            m_fMeter[ch] += 0.4f * (20.0f * std::log10(peak) - m_fMeter[ch]);
            m_fPeak[ch] = kMeterFloor;
        }
    }
}

bool fxRCM2RDualSpring::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    if (buffer == nullptr || (dataId != 0 && dataId != 1) || bufferSize < static_cast<int>(sizeof(float)))
        return false;
    // Only the reported value is limited. The meter itself can rest at -100 dB, from where
    // full-scale peaks need four windows to lift it above -20 dB.
    const float db = std::clamp(m_fMeter[dataId], -20.0f, 3.0f);
    std::memcpy(buffer, &db, sizeof(float));
    return true;
}

int fxRCM2RDualSpring::realtimeDataSize(int dataId)
{
    return dataId == 0 || dataId == 1 ? static_cast<int>(sizeof(float)) : 0;
}
