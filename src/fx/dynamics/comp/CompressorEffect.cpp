/*
 * Wraps a derived compressor's compressBlock() with output care, and lets reset() clear states
 * only when the guard reported a bad block or the states themselves are no longer finite.
 */
#include "fx/dynamics/comp/CompressorEffect.h"

#include <cstring>

void CompressorEffect::reset()
{
    const bool poisoned = m_guard.takePoisoned();
    if (poisoned || !stateIsFinite())
        clearState();
}

void CompressorEffect::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iFrames <= 0)
        return;
    compressBlock(p.in[0], p.out[0], p.iFrames);
    m_guard.finish(p.out[0], p.iFrames);
}

bool CompressorEffect::writeValue(void* buffer, float value) noexcept
{
    if (buffer == nullptr)
        return false;
    std::memcpy(buffer, &value, sizeof value);
    return true;
}
