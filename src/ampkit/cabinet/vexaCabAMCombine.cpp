/*
 * Runs the cabinet voicing, then blends in a copy of the signal shaped by a loadable FIR and the
 * tone control. Parameters set the voicing, the tone bands, the blend and the final gain; binary
 * data replaces the FIR. The voicing comes first, so both sides of the blend contain it.
 */
#include "ampkit/cabinet/vexaCabAMCombine.h"

#include "ampkit/cabinet/ChunkedBlock.h"
#include "ampkit/cabinet/KnobGain.h"

#include <algorithm>
#include <cstring>

namespace
{
// Level 0.5; the match amount 0 and output level -15 dB of the zero values stay until set.
constexpr auto kParameters = []
{
    auto specs = uniformParameters<vexaCabAMCombine::kNumParameters>({0.0f});
    specs[2] = {0.5f};
    return specs;
}();
} // namespace

// Every parameter is applied at 0 first, as vexaCab does.
vexaCabAMCombine::vexaCabAMCombine() : AmpModuleFx(kParameters)
{
    m_voicing.setupFixedFilters();
    setAll(0.0f);
    // The pass at 0 does not touch the match filter, so it gets its starting length and
    // coefficients here.
    m_matchFilter.SetFIRLength(kStartMatchLength);
    m_matchFilter.SetFIRCoef(m_matchFir.data());
    setParameter(2, 0.5f);
}

vexaCabAMCombine::~vexaCabAMCombine() = default;

void vexaCabAMCombine::onSampleRateChanged()
{
    m_voicing.setupFixedFilters();
    reapplyParameters();
}

void vexaCabAMCombine::applyParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        m_voicing.applyCode(CabCode::decode(value));
        break;
    case 6:
        m_fMatchAmount = value;
        break;
    case 7:
        // The knob covers 30 dB upwards from -15 dB: 0 gives -15 dB, 0.5 gives 0 dB and 1 gives
        // +15 dB.
        m_fOutputGain = knobGain(value, -15.0f, 30.0f);
        break;
    case 8:
    case 9:
    case 10:
        m_tone.set(index - 8, value);
        break;
    default:
        m_voicing.applyParameter(index, value);
        break;
    }
}

bool vexaCabAMCombine::setBinaryData(int dataId, void* buffer, int bufferSize)
{
    if (!m_matchFir.set(dataId, buffer, bufferSize))
        return false;
    // Reached after accepted data; rejected data returns earlier and leaves the filter's settings
    // alone.
    m_matchFilter.SetFIRLength(m_matchFir.length());
    m_matchFilter.SetFIRCoef(m_matchFir.data());
    return true;
}

bool vexaCabAMCombine::getBinaryData(int dataId, void* buffer, int bufferSize)
{
    return m_matchFir.get(dataId, buffer, bufferSize);
}

// y = ((1 - m) y + m tone(match(y))) * output gain.
void vexaCabAMCombine::match(float* y, int n) noexcept
{
    float dry[ChunkedBlock::kChunk];
    const float m = m_fMatchAmount;
    for (int done = 0; done < n;)
    {
        const int len = std::min(ChunkedBlock::kChunk, n - done);
        float* piece = y + done;
        // The filter and tone control overwrite the piece, so the dry signal is saved first.
        std::memcpy(dry, piece, static_cast<size_t>(len) * sizeof(float));
        m_matchFilter.Process(piece, piece, len);
        m_tone.process(piece, len);
        for (int i = 0; i < len; ++i)
            piece[i] = ((1.0f - m) * dry[i] + m * piece[i]) * m_fOutputGain;
        done += len;
    }
}

void vexaCabAMCombine::processMono(float* y, int n) noexcept
{
    m_voicing.stepSmoothers();
    if (m_voicing.equaliserMode())
        m_voicing.equaliserCabinet(y, y, n);
    m_voicing.voice(y, n);
    match(y, n);
}
