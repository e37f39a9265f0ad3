/*
 * Draws random integers, centres and scales them to a small noise signal, filters that noise if
 * asked and adds it to the audio. For each sample process() calls NoiseGeneration(), which picks
 * the distribution and hands the value to ApplyNoiseShaping(). The shapers share histories of past
 * values, so samples must be run in order. SetInOutBitDepth() has to come before SetDitherBit(),
 * which works out the noise range from the stored depths.
 */
#include "fx/dynamics/mastering/DitheringDSP.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace
{
// Distinct seeds for instances made in the same clock tick; no process-wide generator.
uint32_t nextSeed() noexcept
{
    static std::atomic<uint32_t> counter{0};
    const auto now = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The counter is multiplied by an odd number, which is one-to-one modulo 2^32, so seeds made
    // in one tick differ until the counter wraps.
    return now ^ (counter.fetch_add(1) * 0x9E3779B9u);
}

void push(float (&history)[10], float v) noexcept
{
    std::copy_backward(history, history + 9, history + 10);
    history[0] = v;
}
} // namespace

DitheringDSP::DitheringDSP()
{
    seed(nextSeed());
}

void DitheringDSP::SetNoiseShaping(Mastering::NoiseShapingType shaping) noexcept
{
    m_shaping = shaping;
    ClearSampleQueue();
}

void DitheringDSP::ClearSampleQueue() noexcept
{
    std::fill(std::begin(m_input), std::end(m_input), 0.0f);
    std::fill(std::begin(m_output), std::end(m_output), 0.0f);
}

void DitheringDSP::SetInOutBitDepth(int in, int out)
{
    m_in_bit_depth = in;
    m_out_bit_depth = out;
    std::printf("DitheringDSP::SetInOutBitDepth in_bit_depth:%d out_bit_depth:%d\n", in, out);
}

void DitheringDSP::SetDitherBit(int bits)
{
    std::printf("DitheringDSP::SetDitherBit dither_bit:%d\n", bits);
    if (bits != 1 && bits != 2)
        return;
    // Going from 24 to 16 bits with bits = 1 gives 1 + 8 = 9 and a range of 512.
    if (m_in_bit_depth > m_out_bit_depth)
        bits += m_in_bit_depth - m_out_bit_depth;
    m_dither_signal_bit = bits;
    m_noise_range = 1 << bits;
    std::printf("m_dither_signal_bit:%d, m_noise_range:%d\n", m_dither_signal_bit, m_noise_range);
}

uint32_t DitheringDSP::nextValue() noexcept
{
    if (m_draw != nullptr)
        return m_draw(m_context);
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
}

int DitheringDSP::GenerateRectNoise() noexcept
{
    return static_cast<int>(nextValue() % static_cast<uint32_t>(m_noise_range));
}

int DitheringDSP::GenerateTriNoise() noexcept
{
    const int a = GenerateRectNoise();
    // Averaging two draws keeps the range but favours the middle; 3 and 6 give 4.
    return (a + GenerateRectNoise()) / 2;
}

int DitheringDSP::GenerateGauNoise() noexcept
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += GenerateRectNoise();
    return sum / 12;
}

float DitheringDSP::NoiseGeneration() noexcept
{
    // The range is 0 until SetDitherBit() accepts a value, and the modulo in GenerateRectNoise()
    // would then divide by zero.
    if (m_noise_range <= 0)
        return 0.0f;
    float n = 0.0f;
    if (m_type == Mastering::kRectangular || m_type == Mastering::kTriangular ||
        m_type == Mastering::kGaussian)
    {
        const int v = m_type == Mastering::kRectangular  ? GenerateRectNoise()
                      : m_type == Mastering::kTriangular ? GenerateTriNoise()
                                                         : GenerateGauNoise();
        const float step = std::ldexp(1.0f, std::clamp(m_in_bit_depth - 1, 0, 30));
        // Centres the draw: a range of 512 gives -256 to 255, and with 24 input bits the step is
        // 2^23, so the noise stays within one 16-bit step, 2^-15.
        n = static_cast<float>(v - m_noise_range / 2) / step;
    }
    return ApplyNoiseShaping(n);
}

float DitheringDSP::ProcessHighPass(float n) const noexcept
{
    return n - 0.95f * m_input[0];
}

float DitheringDSP::ProcessNYQuistFreq() const noexcept
{
    const float* e = m_input;
    const float* s = m_output;
    // Uses just past values: the current noise enters on the next call, and the first output after
    // a clear is 0.
    return e[0] - 1.1474f * e[1] + 0.5383f * e[2] - 0.352f * e[3] + 0.3475f * e[4] - 1.0587f * s[0] -
           0.0676f * s[1] + 0.6054f * s[2] + 0.2738f * s[3];
}

float DitheringDSP::ProcessPsych5(float n) const noexcept
{
    const float* e = m_input;
    return n - (2.033f * e[0] - 2.165f * e[1] + 1.959f * e[2] - 1.59f * e[3] + 0.6149f * e[4]);
}

float DitheringDSP::ProcessPsych9(float n) const noexcept
{
    const float* e = m_input;
    return n - (2.847f * e[0] - 4.685f * e[1] + 6.214f * e[2] - 7.184f * e[3] + 6.639f * e[4] -
                5.032f * e[5] + 3.263f * e[6] - 1.632f * e[7] + 0.4191f * e[8]);
}

float DitheringDSP::ApplyNoiseShaping(float n) noexcept
{
    float y = n;
    switch (m_shaping)
    {
    case Mastering::kHighPass:
        y = ProcessHighPass(n);
        break;
    case Mastering::kNyquist:
        y = ProcessNYQuistFreq();
        push(m_output, y);
        break;
    case Mastering::kPsych5:
        y = ProcessPsych5(n);
        break;
    case Mastering::kPsych9:
        y = ProcessPsych9(n);
        break;
    case Mastering::kNoShaping:
        break;
    }
    // Pushed after the shaper has run, so m_input[0] is the previous noise while it works.
    push(m_input, n);
    return y;
}

void DitheringDSP::process(const float* src, float* dst, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] + NoiseGeneration();
}
