/*
 * Builds a combined impulse response from a user FIR and a cabinet response. The setters store
 * their input and end in recompute(), which rewrites m_combined; the getters only copy its first
 * 512 floats. processBlock() touches none of this state.
 */
#include "ampkit/cabinet/CombineFIR.h"

#include "ampkit/cabinet/CabCode.h"
#include "dsp/cabinet/CabDatabase.h"

#include <algorithm>
#include <cstring>

CombineFIR::CombineFIR()
{
    m_combined.resizeTo(kServedLength);
    m_user.resizeTo(m_iUserLength);
    // The length has to be set before recompute() runs, since SetFIRCoef() ignores coefficients
    // while the filter has no taps.
    m_filter.SetFIRLength(kResponseTaps);
}

CombineFIR::~CombineFIR() = default;

// Returns whether the value was a code.
bool CombineFIR::applyCode(float value) noexcept
{
    const CabCode code = CabCode::decode(value);
    switch (code.kind)
    {
    case CabCode::Kind::Recorded:
        m_response = s_CabDatabase_44[code.entry].response;
        m_fApply = 1.0f;
        return true;
    case CabCode::Kind::None:
        m_fApply = 1.0f;
        return true;
    case CabCode::Kind::Equaliser:
        m_fApply = 0.0f;
        return true;
    case CabCode::Kind::Unmatched:
        break;
    }
    return false;
}

void CombineFIR::setParameter(int, float value)
{
    if (applyCode(value))
        recompute();
}

void CombineFIR::storeUserFir(const float* data, int count)
{
    m_iUserLength = count;
    std::memcpy(m_user.resizeTo(count), data, static_cast<size_t>(count) * sizeof(float));
}

bool CombineFIR::setBinaryData(int, void* buffer, int bufferSize)
{
    if (buffer == nullptr || bufferSize < 1)
        return false;
    storeUserFir(static_cast<const float*>(buffer), bufferSize);
    recompute();
    return true;
}

bool CombineFIR::setFIRData(float code, const float* data, int count)
{
    if (data == nullptr || count < 1)
        return false;
    // The result is ignored on purpose: with an unmatched code the new FIR is still stored and
    // combined under the previous cabinet setting.
    applyCode(code);
    storeUserFir(data, count);
    recompute();
    return true;
}

// Control thread. The response filter starts from silence each time, so the result is the
// plain convolution of the user FIR with the response, cut to the user FIR's length.
void CombineFIR::recompute()
{
    // The floor of 512 keeps the getters within the buffer: a user FIR of 100 floats leaves 412
    // zeros behind it.
    float* out = m_combined.resizeTo(std::max(m_iUserLength, kServedLength));
    std::fill(out, out + m_combined.size(), 0.0f);
    if (m_fApply == 1.0f && m_response != nullptr)
    {
        m_filter.SetFIRCoef(m_response);
        // Clearing after the coefficients are set makes them take over at once; otherwise a
        // crossfade from the old response could enter the result.
        m_filter.clearHistory();
        m_filter.Process(m_user.get(), out, m_iUserLength);
    }
    else
        std::copy(m_user.get(), m_user.get() + m_iUserLength, out);
}

bool CombineFIR::getBinaryData(int, void* buffer, int count)
{
    return getCombinedFIRData(static_cast<float*>(buffer), count);
}

bool CombineFIR::getCombinedFIRData(float* dst, int count) const
{
    if (dst == nullptr || count < kServedLength)
        return false;
    std::copy(m_combined.get(), m_combined.get() + kServedLength, dst);
    return true;
}

void CombineFIR::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    for (int c = 0; c < p.iChannels && p.iFrames > 0; ++c)
        if (p.in[c] != p.out[c])
            std::memmove(p.out[c], p.in[c], static_cast<size_t>(p.iFrames) * sizeof(float));
}
