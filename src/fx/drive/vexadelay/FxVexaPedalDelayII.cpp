#include "fx/drive/vexadelay/FxVexaPedalDelayII.h"

#include "dsp/FxFormat.h"
#include "dsp/LibCommon.h"
#include "dsp/OutputGuard.h"
#include "fx/drive/vexadist/VexaDistControls.h"
#include "fx/drive/vexadist/fxVexaDistPower.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.0f}, {1.0f}, {0.0f}, {0.5f}, {0.0f},
                                           {0.0f}, {0.0f}, {0.0f}, {0.0f}, {0.5f}};
constexpr int kLengths441[FxVexaPedalDelayII::kLines] = {298, 1034, 942, 284, 86, 208};
constexpr double kAttackSeconds = 0.0401;
constexpr double kReleaseSeconds = 0.575;

float highPassHz(float v) noexcept
{
    return 20.0f + 1230.0f * v;
}

float lowPassHz(float v) noexcept
{
    return 500.0f + 7500.0f * v;
}

using VexaDist::dbToGain;

// The Veltkamp split of y by c = 2^B + 1.
float split(float y, float c) noexcept
{
    const float t = c * y;
    return t - (t - y);
}
} // namespace

const float FxVexaPedalDelayII::GainE[kLines] = {0.490153998f, 0.488680005f, 0.47646001f,
                                                 0.46341601f,  0.439657003f, 0.424322009f};

FxVexaPedalDelayII::FxVexaPedalDelayII()
{
    defineParameters(kParameters);
    m_lowPass.setLPF(8000.0f);
    m_highPass.setHPF(20.0f);
    reapplyParameters();
    computeRateTerms();
}

int FxVexaPedalDelayII::scaledLength(int line, float rate) noexcept
{
    return static_cast<int>(static_cast<float>(kLengths441[line]) * rate / 44100.0f);
}

float FxVexaPedalDelayII::ratioFor(float value) noexcept
{
    if (value < 0.05f)
        return 1.0f;
    if (value < 0.15f)
        return 4.0f;
    if (value < 0.35f)
        return 8.0f;
    if (value < 0.65f)
        return 12.0f;
    return value < 0.85f ? 20.0f : 50.0f;
}

float FxVexaPedalDelayII::reduceBits(float y, int bits) noexcept
{
    // Veltkamp split: t - (t - y) is y rounded to its leading 24 - bits bits.
    return split(y, std::ldexp(1.0f, bits) + 1.0f);
}

// Lines long enough for the longest scaled delay, so that every line gives its nominal delay;
// coefficients for the new rate. Clears the lines.
void FxVexaPedalDelayII::computeRateTerms() noexcept
{
    const float rate = LibCommon::sampleRate;
    int longest = 0;
    for (int k = 0; k < kLines; ++k)
    {
        m_length[static_cast<size_t>(k)] = std::clamp(scaledLength(k, rate), 0, kMaxLength - 1);
        longest = std::max(longest, m_length[static_cast<size_t>(k)]);
    }
    m_lineLength = std::max(kNominalLength, longest + 1);
    m_attack = fxVexaDistPower::coefficientFor(kAttackSeconds);
    m_release = fxVexaDistPower::coefficientFor(kReleaseSeconds);
    reset();
}

void FxVexaPedalDelayII::reset()
{
    for (Line& line : m_lines)
    {
        std::fill(line.samples.begin(), line.samples.end(), 0.0);
        line.write = 0;
        line.read = 0;
    }
}

void FxVexaPedalDelayII::onSampleRateChanged()
{
    reapplyParameters({0, 1});
    computeRateTerms();
}

void FxVexaPedalDelayII::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        m_highPass.setHPF(highPassHz(value));
        break;
    case 1:
        m_lowPass.setLPF(lowPassHz(value));
        break;
    case 2:
        m_bits = static_cast<int>(10.0f * value + 11.0f);
        break;
    case 3:
        m_inputGain = dbToGain(15.0f * value - 5.0f);
        break;
    case 4:
        m_echoLevel = 10.0f * value;
        break;
    case 5:
        m_threshold = 50.0f * value - 50.0f;
        // Just under the threshold, so that the exact comparison in dB decides at the edge.
        m_thresholdGain = 0.999f * dbToGain(m_threshold);
        break;
    case 6:
        m_ratio = ratioFor(value);
        break;
    case 7:
        m_mix = value;
        break;
    case 8:
        m_mixMode = value >= 0.5f;
        break;
    default:
        m_outputGain = dbToGain(30.0f * value - 15.0f);
        break;
    }
}

std::wstring FxVexaPedalDelayII::getParameterText(int index)
{
    const float v = param(index);
    switch (index)
    {
    case 0:
        return wstringWithFormat(L"%1.2fHz", static_cast<double>(highPassHz(v)));
    case 1:
        return wstringWithFormat(L"%1.2fHz", static_cast<double>(lowPassHz(v)));
    case 2:
        // The bits the reducer keeps.
        return wstringWithFormat(L"%dBit", 24 - m_bits);
    case 3:
        return wstringWithFormat(L"%1.2f", static_cast<double>(m_inputGain));
    case 4:
        return wstringWithFormat(L"%1.2f", static_cast<double>(m_echoLevel));
    case 5:
        return wstringWithFormat(L"%1.2fdB", static_cast<double>(m_threshold));
    case 6:
    case 7:
        return wstringWithFormat(L"%1.2f", static_cast<double>(v));
    case 8:
        return m_mixMode ? L"Mix" : L"Dry/Wet";
    case 9:
        return wstringWithFormat(L"%1.2f", static_cast<double>(m_outputGain));
    default:
        return FxCommon::getParameterText(index);
    }
}

// One sample through the six lines; returns the weighted echo sum.
double FxVexaPedalDelayII::echo(double a) noexcept
{
    const int n = m_lineLength;
    double s = 0.0;
    for (int k = 0; k < kLines; ++k)
    {
        Line& line = m_lines[static_cast<size_t>(k)];
        const double e = line.samples[static_cast<size_t>(line.read)];
        line.samples[static_cast<size_t>(line.write)] = a + 0.5 * s;
        s += static_cast<double>(GainE[k]) * e;
        line.write = line.write == 0 ? n - 1 : line.write - 1;
        line.read = line.write + m_length[static_cast<size_t>(k)];
        if (line.read >= n)
            line.read -= n;
    }
    return s;
}

float FxVexaPedalDelayII::compress(float y, float x) noexcept
{
    m_smoothedGain += 0.01f * (1.0f - m_smoothedGain);
    m_smoothedThreshold += 0.01f * (m_threshold - m_smoothedThreshold);
    m_envelope -= m_release * m_envelope;
    const float magnitude = std::fabs(x);
    if (magnitude > m_envelope)
        m_envelope += m_attack * (magnitude - m_envelope);
    // Below the threshold nothing is reduced: no logarithm or power to evaluate.
    if (m_envelope < 1e-5f || m_envelope < m_thresholdGain || m_ratio == 1.0f)
        return y * m_smoothedGain;
    const float envelopeDb = 20.0f * std::log10(m_envelope);
    float reductionDb = 0.0f;
    if (!(m_threshold > envelopeDb))
        reductionDb = (envelopeDb - m_smoothedThreshold) * (1.0f / m_ratio - 1.0f);
    return y * m_smoothedGain * dbToGain(reductionDb);
}

void FxVexaPedalDelayII::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int n = p.iFrames;
    if (n <= 0)
        return;
    float* out = p.out[0];
    const double inputGain = m_inputGain;
    const double echoScale = static_cast<double>(m_echoLevel) / 5.0;
    const float splitter = std::ldexp(1.0f, m_bits) + 1.0f;
    for (int i = 0; i < n; ++i)
    {
        // A non-finite input would stay in the lines for good.
        const float x = std::isfinite(p.in[0][i]) ? p.in[0][i] : 0.0f;
        const double a = static_cast<double>(x) * inputGain;
        const double s = echo(a);
        float y = static_cast<float>(a + s * echoScale);
        y = compress(split(y, splitter), x);
        const float u = m_mixMode ? y * m_mix + x : y * (1.0f - m_mix) + m_mix * x;
        out[i] = u * m_outputGain;
    }
    const unsigned count = static_cast<unsigned>(n);
    m_lowPass.process(out, out, count);
    m_highPass.HPF_Process(out, out, count);
    if (m_envelope < 1e-30f)
        m_envelope = 0.0f;
    OutputGuard::clean(out, n);
}
