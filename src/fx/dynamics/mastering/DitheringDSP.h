#pragma once

#include <cstdint>

namespace Mastering
{
// Dither noise distributions and shaping filters, by their stored codes.
enum DitherType : int
{
    kNoDither = 0,
    kRectangular = 1,
    kTriangular = 2,
    kGaussian = 3
};
enum NoiseShapingType : int
{
    kNoShaping = 0,
    kHighPass = 1,
    kNyquist = 2,
    kPsych5 = 3,
    kPsych9 = 4
};
} // namespace Mastering

// The dither generator: adds noise of 1 or 2 bits of the output bit depth, drawn from this
// instance's own uniform integer source and optionally shaped. It adds only: nothing is
// requantised. Setters on control threads (two of them trace to standard output); process
// on the audio thread.
class DitheringDSP
{
public:
    // A source of uniform non-negative integers (tests put in known sequences).
    using Draw = uint32_t (*)(void* context) noexcept;

    DitheringDSP();

    void SetDitherType(Mastering::DitherType type) noexcept { m_type = type; }
    void SetNoiseShaping(Mastering::NoiseShapingType shaping) noexcept;
    void SetInOutBitDepth(int in, int out);
    void SetDitherBit(int bits);
    void ClearSampleQueue() noexcept;

    // dst[i] = src[i] + noise; src may equal dst.
    void process(const float* src, float* dst, int n) noexcept;
    float NoiseGeneration() noexcept;
    float ApplyNoiseShaping(float n) noexcept;

    void seed(uint32_t s) noexcept { m_state = s != 0 ? s : 0x9E3779B9u; }
    void setSource(Draw source, void* context) noexcept
    {
        m_draw = source;
        m_context = context;
    }
    int noiseRange() const noexcept { return m_noise_range; }
    int ditherSignalBit() const noexcept { return m_dither_signal_bit; }

private:
    uint32_t nextValue() noexcept;
    int GenerateRectNoise() noexcept;
    int GenerateTriNoise() noexcept;
    int GenerateGauNoise() noexcept;
    float ProcessHighPass(float n) const noexcept;
    float ProcessNYQuistFreq() const noexcept;
    float ProcessPsych5(float n) const noexcept;
    float ProcessPsych9(float n) const noexcept;

    Mastering::DitherType m_type = Mastering::kNoDither;
    Mastering::NoiseShapingType m_shaping = Mastering::kNoShaping;
    int m_in_bit_depth = 0;
    int m_out_bit_depth = 0;
    int m_dither_signal_bit = 0;
    int m_noise_range = 0;
    float m_input[10] = {};  // previous noise inputs, newest first
    float m_output[10] = {}; // previous Nyquist-shaper outputs, newest first
    uint32_t m_state = 1;    // xorshift32, this instance's own
    Draw m_draw = nullptr;
    void* m_context = nullptr;
};
