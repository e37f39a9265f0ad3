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
    m_compressor.attack = fxVexaDistPower::coefficientFor(kAttackSeconds);
    m_compressor.release = fxVexaDistPower::coefficientFor(kReleaseSeconds);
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
        m_compressor.threshold = 50.0f * value - 50.0f;
        // Just under the threshold, so that the exact comparison in dB decides at the edge.
        m_compressor.thresholdGain = 0.999f * dbToGain(m_compressor.threshold);
        break;
    case 6:
        m_compressor.ratio = ratioFor(value);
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
        return wstringWithFormat(L"%1.2fdB", static_cast<double>(m_compressor.threshold));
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

// The write index runs down the line and the read index `length` slots above it, both wrapping
// (the read starts on the write slot after a reset, so its first frame goes alone). Between
// wraps, a run of at most `length` frames reads nothing it writes, so its reads are taken
// first and the run's writes and sums follow as plain loops.
void FxVexaPedalDelayII::runLine(int k, const double* a, double* s, int n) noexcept
{
    Line& line = m_lines[static_cast<size_t>(k)];
    double* x = line.samples.data();
    const int size = m_lineLength, length = m_length[static_cast<size_t>(k)];
    const auto gain = static_cast<double>(GainE[k]);
    const auto down = [size](int i) noexcept { return i == 0 ? size - 1 : i - 1; };
    int write = line.write, read = line.read, i = 0;
    if (n > 0 && read != (write + length) % size)
    {
        const double e = x[read];
        x[write] = a[0] + 0.5 * s[0];
        s[0] += gain * e;
        write = down(write);
        read = (write + length) % size;
        i = 1;
    }
    std::array<double, kPiece> e;
    while (i < n)
    {
        const int run = std::min({n - i, write + 1, read + 1, std::max(1, length)});
        const double* from = x + read;
        for (int j = 0; j < run; ++j)
            e[static_cast<size_t>(j)] = from[-j];
        double* to = x + write;
        const double* ai = a + i;
        double* si = s + i;
        for (int j = 0; j < run; ++j)
        {
            to[-j] = ai[j] + 0.5 * si[j];
            si[j] += gain * e[static_cast<size_t>(j)];
        }
        write = write - run < 0 ? size - 1 : write - run;
        read = read - run < 0 ? size - 1 : read - run;
        i += run;
    }
    line.write = write;
    line.read = read;
}

// With `glides` false the smoothed gain and threshold are taken to stand still (see steady()).
template <bool glides> inline float FxVexaPedalDelayII::Compressor::apply(float y, float x) noexcept
{
    if constexpr (glides)
    {
        smoothedGain += 0.01f * (1.0f - smoothedGain);
        smoothedThreshold += 0.01f * (threshold - smoothedThreshold);
    }
    envelope -= release * envelope;
    const float magnitude = std::fabs(x);
    if (magnitude > envelope)
        envelope += attack * (magnitude - envelope);
    // Below the threshold nothing is reduced: no logarithm or power to evaluate.
    if (ratio == 1.0f || envelope < 1e-5f || envelope < thresholdGain)
        return y * smoothedGain;
    const float envelopeDb = 20.0f * std::log10(envelope);
    float reductionDb = 0.0f;
    if (!(threshold > envelopeDb))
        reductionDb = (envelopeDb - smoothedThreshold) * (1.0f / ratio - 1.0f);
    return y * smoothedGain * dbToGain(reductionDb);
}

// The glides have reached the values their steps leave unchanged, so they keep them.
bool FxVexaPedalDelayII::Compressor::steady() const noexcept
{
    return smoothedGain + 0.01f * (1.0f - smoothedGain) == smoothedGain &&
           smoothedThreshold + 0.01f * (threshold - smoothedThreshold) == smoothedThreshold;
}

template <bool glides>
void FxVexaPedalDelayII::finishPiece(const float* x, const double* a, const double* s, float* out,
                                     int n) noexcept
{
    const double echoScale = static_cast<double>(m_echoLevel) / 5.0;
    const float splitter = std::ldexp(1.0f, m_bits) + 1.0f;
    const float mix = m_mix, outputGain = m_outputGain;
    const bool mixMode = m_mixMode;
    Compressor c = m_compressor;
    FiltOnePole::LowThenHigh filters = FiltOnePole::lowThenHigh(m_lowPass, m_highPass);
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        const float y = c.apply<glides>(split(static_cast<float>(a[i] + s[i] * echoScale), splitter), x[i]);
        const float u = mixMode ? y * mix + x[i] : y * (1.0f - mix) + mix * x[i];
        out[i] = filters.tick(u * outputGain);
    }
    FiltOnePole::keep(m_lowPass, m_highPass, filters);
    m_compressor = c;
}

// The lines are fed forward, line k by lines 0 to k - 1 of the same frame, so each runs over
// the whole piece in turn; the per-frame stages follow in one loop with the compressor's and
// the output filters' states in registers. out may alias in.
void FxVexaPedalDelayII::processPiece(const float* in, float* out, int n) noexcept
{
    std::array<float, kPiece> x;
    std::array<double, kPiece> a, s;
    const double inputGain = m_inputGain;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
    {
        // A non-finite input would stay in the lines for good.
        x[i] = std::isfinite(in[i]) ? in[i] : 0.0f;
        a[i] = static_cast<double>(x[i]) * inputGain;
        s[i] = 0.0;
    }
    for (int k = 0; k < kLines; ++k)
        runLine(k, a.data(), s.data(), n);
    if (m_compressor.steady())
        finishPiece<false>(x.data(), a.data(), s.data(), out, n);
    else
        finishPiece<true>(x.data(), a.data(), s.data(), out, n);
}

void FxVexaPedalDelayII::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int n = p.iFrames;
    if (n <= 0)
        return;
    for (int from = 0; from < n; from += kPiece)
        processPiece(p.in[0] + from, p.out[0] + from, std::min(kPiece, n - from));
    if (m_compressor.envelope < 1e-30f)
        m_compressor.envelope = 0.0f;
    OutputGuard::clean(p.out[0], n);
}
