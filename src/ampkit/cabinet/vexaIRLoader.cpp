#include "ampkit/cabinet/vexaIRLoader.h"

#include "dsp/Taper.h"

#include "ampkit/cabinet/ChunkedBlock.h"
#include "ampkit/cabinet/KnobGain.h"
#include "dsp/FxFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Fully wet, no low cut, no high cut, -12 dB, no pre-delay, every tap.
constexpr FxParameterSpec kParameters[vexaIRLoader::kNumParameters] = {{1.0f}, {0.0f}, {0.0f}, {1.0f},
                                                                       {0.0f}, {0.4f}, {0.0f}, {1.0f}};

// A design above the Nyquist frequency (the high cut at 22.05 kHz) would be unstable.
float designHz(float hz) noexcept
{
    return std::clamp(hz, 10.0f, 0.45f * LibCommon::sampleRate);
}
} // namespace

vexaIRLoader::vexaIRLoader()
{
    defineParameters(kParameters);
    for (Channel& ch : m_channel)
        ch.line.resizeTo(kDelayLineLength);
    reapplyParameters();
}

vexaIRLoader::~vexaIRLoader() = default;

void vexaIRLoader::onSampleRateChanged()
{
    for (int i : {1, 3, 6})
        applyParameter(i, param(i));
}

void vexaIRLoader::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        m_fMix = value;
        break;
    case 1:
        m_fLowCutHz = 680.0f * audioTaper(value) + 20.0f;
        m_fLowCutOn = value == 0.0f ? 0.0f : 1.0f;
        designCuts();
        break;
    case 3:
        m_fHighCutHz = 11000.0f * audioTaper(value) + 3000.0f;
        m_fHighCutOn = value == 1.0f ? 0.0f : 1.0f;
        designCuts();
        break;
    case 5:
        m_fLevel = knobGain(value, -24.0f, 30.0f);
        break;
    case 6:
        m_fPreDelayMs = 20.0f * value;
        // Held inside the line at any rate.
        m_dTargetDelay = std::clamp(LibCommon::sampleRate * m_fPreDelayMs * 0.001, 0.0,
                                    static_cast<double>(kDelayLineLength - 2));
        break;
    case 7:
        rebuildFilters(value);
        break;
    default:
        break;
    }
}

void vexaIRLoader::designCuts()
{
    for (Channel& ch : m_channel)
    {
        ch.lowCut.setHP(0.0f, designHz(m_fLowCutHz), 1.0f);
        ch.highCut.setLP(0.0f, designHz(m_fHighCutHz), 1.0f);
    }
}

void vexaIRLoader::rebuildFilters(float value)
{
    if (m_bBusy.exchange(true))
        return;
    const double fromKnob = std::clamp(1984.0 * static_cast<double>(value) + 64.0, 1.0, 1e9);
    m_iTaps = std::min(static_cast<int>(fromKnob), m_impulse.length());
    for (Channel& ch : m_channel)
    {
        ch.fir.SetFIRLength(m_iTaps);
        ch.fir.SetFIRCoef(m_impulse.data());
    }
    m_bBusy = false;
}

std::wstring vexaIRLoader::getParameterText(int index)
{
    const float v = getParameter(index);
    switch (index)
    {
    case 0:
    case 7:
        return wstringWithFormat(L"%1.0f%%", static_cast<double>(100.0f * v));
    case 1:
        if (v == 0.0f)
            return L"off";
        return v == 1.0f ? L"700Hz" : wstringWithFormat(L"%1.1fHz", static_cast<double>(m_fLowCutHz));
    case 3:
        if (v == 1.0f)
            return L"off";
        return wstringWithFormat(L"%1.1fkHz", static_cast<double>(m_fHighCutHz / 1000.0f));
    case 5:
        return wstringWithFormat(L"%1.1fdB", static_cast<double>(30.0f * v - 24.0f));
    case 6:
        return wstringWithFormat(L"%1.1fms", static_cast<double>(m_fPreDelayMs));
    default:
        return FxCommon::getParameterText(index);
    }
}

bool vexaIRLoader::setBinaryData(int dataId, void* buffer, int bufferSize)
{
    if (!m_impulse.set(dataId, buffer, bufferSize))
        return false;
    applyParameter(7, param(7));
    return true;
}

bool vexaIRLoader::getBinaryData(int dataId, void* buffer, int bufferSize)
{
    return m_impulse.get(dataId, buffer, bufferSize);
}

// Audio thread (between the power fades): the delay lines are cleared only as far back as a
// read can reach, the longest delay in use or possible at this rate.
void vexaIRLoader::reset()
{
    for (Channel& ch : m_channel)
    {
        ch.fir.clearHistory();
        ch.lowCut.clearBuffer();
        ch.highCut.clearBuffer();
        const double longest = std::max({ch.delay, m_dTargetDelay, LibCommon::sampleRate * 0.02});
        const int reach = std::min(static_cast<int>(longest) + 2, kDelayLineLength);
        for (int k = 1; k <= reach; ++k)
            ch.line[(ch.write - k + kDelayLineLength) % kDelayLineLength] = 0.0f;
    }
}

// The smoothed delay moves 1 % of the way per sample and snaps when within 0.0001 samples;
// linear interpolation between the two samples around the read position.
float vexaIRLoader::delayed(Channel& ch, float x) noexcept
{
    ch.delay += (m_dTargetDelay - ch.delay) * 0.01;
    if (std::fabs(m_dTargetDelay - ch.delay) < 0.0001)
        ch.delay = m_dTargetDelay;
    float* line = ch.line.get();
    line[ch.write] = x;
    double r = ch.write - ch.delay;
    if (r < 0.0)
        r += kDelayLineLength;
    auto i0 = static_cast<int>(std::floor(r));
    double f = r - i0;
    if (i0 >= kDelayLineLength)
    {
        i0 = 0;
        f = 0.0;
    }
    if (++ch.write == kDelayLineLength)
        ch.write = 0;
    if (f == 0.0) // never reads ahead of the sample just written
        return line[i0];
    const int i1 = i0 + 1 == kDelayLineLength ? 0 : i0 + 1;
    const auto g = static_cast<float>(f);
    return (1.0f - g) * line[i0] + g * line[i1];
}

// Once the delay has settled every sample is read at the same distance behind the one written:
// the block is written, then read back with one fraction.
void vexaIRLoader::preDelay(Channel& ch, float* wet, int m) noexcept
{
    if (ch.delay != m_dTargetDelay)
    {
        for (int i = 0; i < m; ++i)
            wet[i] = delayed(ch, wet[i]);
        return;
    }
    constexpr int L = kDelayLineLength;
    float* line = ch.line.get();
    const int first = std::min(m, L - ch.write);
    std::memcpy(line + ch.write, wet, static_cast<size_t>(first) * sizeof(float));
    std::memcpy(line, wet + first, static_cast<size_t>(m - first) * sizeof(float));
    const auto whole = static_cast<int>(std::floor(ch.delay));
    const double g = ch.delay - whole;
    if (g == 0.0 && whole == 0)
    {
        ch.write = (ch.write + m) % L; // reads back the samples just written
        return;
    }
    const int back = g == 0.0 ? whole : whole + 1; // read position i0 = write - back
    const auto f = static_cast<float>(g == 0.0 ? 0.0 : 1.0 - g);
    int i0 = ch.write - back < 0 ? ch.write - back + L : ch.write - back;
    for (int i = 0; i < m;)
    {
        // Runs in which neither read position wraps.
        const int run = std::min(m - i, L - 1 - i0);
        if (run <= 0)
        {
            const int i1 = i0 + 1 == L ? 0 : i0 + 1;
            wet[i] = f == 0.0f ? line[i0] : (1.0f - f) * line[i0] + f * line[i1];
            i0 = i1;
            ++i;
            continue;
        }
        const float* a = line + i0;
        float* w = wet + i;
        if (f == 0.0f)
            std::memcpy(w, a, static_cast<size_t>(run) * sizeof(float));
        else
            for (int k = 0; k < run; ++k)
                w[k] = (1.0f - f) * a[k] + f * a[k + 1];
        i0 += run;
        i += run;
    }
    ch.write = (ch.write + m) % L;
}

void vexaIRLoader::processChannel(Channel& ch, const float* in, float* out, int n) noexcept
{
    // Host blocks up to this length reach the FIR whole, so that it runs the cut made for them.
    constexpr int kPiece = 1024;
    float dry[kPiece];
    float wet[kPiece];
    for (int done = 0; done < n;)
    {
        const int m = std::min(kPiece, n - done);
        const auto len = static_cast<unsigned>(m);
        ChunkedBlock::copyFinite(in + done, dry, m);
        ch.fir.Process(dry, wet, m);
        preDelay(ch, wet, m);
        if (m_fLowCutOn > 0.5f)
            ch.lowCut.process(wet, wet, len);
        if (m_fHighCutOn > 0.5f)
            ch.highCut.process(wet, wet, len);
        const float mix = m_fMix, level = m_fLevel;
        float* y = out + done;
        for (int i = 0; i < m; ++i)
            y[i] = (mix * wet[i] + (1.0f - mix) * dry[i]) * level;
        done += m;
    }
}

void vexaIRLoader::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int channels = std::min(p.iChannels, 2);
    for (int c = 0; c < channels && p.iFrames > 0; ++c)
    {
        if (m_bBusy)
        {
            if (p.in[c] != p.out[c])
                std::memmove(p.out[c], p.in[c], static_cast<size_t>(p.iFrames) * sizeof(float));
            continue;
        }
        processChannel(m_channel[c], p.in[c], p.out[c], p.iFrames);
    }
}
