/*
 * Compresses a block into scratch through the tone shelf, then mixes it with the untouched input
 * and applies the make-up gain. Blocks are cut into pieces so that each fits the scratch, while
 * the envelope and shelf history carry over from piece to piece.
 */
#include "fx/dynamics/comp/FxComp.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.7f}, {0.4f}, {0.6f}, {0.48f}, {0.6f}};
} // namespace

FxComp::FxComp() : DecibelPedal(4.0f)
{
    defineParameters(kParameters);
    setRelease();
    reapplyParameters({2, 3, 1, 4, 0});
    onSampleRateChanged();
    settleThreshold();
}

void FxComp::onSampleRateChanged()
{
    setRelease();
    // The blend (0) is left out because its polynomial does not depend on the sample rate.
    reapplyParameters({2, 3, 1, 4});
}

float FxComp::blendFor(float x) noexcept
{
    const double v = x;
    // Half a turn gives about 0.703 wet. At full turn the result slightly exceeds 1, so the dry
    // share in the mix becomes about -0.0009.
    return static_cast<float>(-0.221074510317038 * v * v * v * v + 0.941062816522106 * v * v * v -
                              1.83435992861297 * v * v + 2.11527060954362 * v);
}

void FxComp::applyParameter(int index, float value) noexcept
{
    switch (index)
    {
    case 0:
        m_fBlend = blendFor(value);
        break;
    case 1:
        setAttackKnob(value);
        break;
    case 2:
        setMakeUp(CompressorLaw::dbToGain(24.0f * value - 12.0f));
        break;
    case 3:
        CompressorLaw::setToneShelf(m_tone, value);
        break;
    default:
        setThresholdKnob(value, 36.0f);
        break;
    }
}

void FxComp::clearState() noexcept
{
    DecibelPedal::clearState();
    m_tone.clearBuffer();
}

void FxComp::processPiece(const float* in, float* out, unsigned n) noexcept
{
    // n must not exceed the length of m_wet, which compressBlock ensures by chunking. In-place
    // calls work because in is not overwritten until the mix below.
    withTone(m_tone, [&](auto tone) noexcept { compressPlain(in, m_wet, static_cast<int>(n), tone); });
    const float m = m_fBlend;
    const float gain = makeUp();
    for (unsigned i = 0; i < n; ++i)
        out[i] = ((1.0f - m) * in[i] + m * m_wet[i]) * gain;
}

void FxComp::compressBlock(float* in, float* out, int n) noexcept
{
    BlockChunks::forEach(static_cast<unsigned>(n),
                         [&](unsigned done, unsigned k) noexcept { processPiece(in + done, out + done, k); });
}
