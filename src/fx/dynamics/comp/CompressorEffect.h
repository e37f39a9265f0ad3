#pragma once

#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"

// Base of the compressor effects: channel 0 in, channel 0 out, between the power fades. The
// compressors keep their envelopes, glides and filter states across reset() and power cycles;
// only state that non-finite input has reached is cleared, at the reset() the engine makes
// after such a block. Output is cleaned of non-finite and subnormal samples.
class CompressorEffect : public FxCommon
{
public:
    void reset() final;

protected:
    // One block of n > 0 frames of channel 0; in may equal out.
    virtual void compressBlock(float* in, float* out, int n) noexcept = 0;
    // Back to a usable state after non-finite input (envelopes, filters, meters).
    virtual void clearState() noexcept = 0;
    virtual bool stateIsFinite() const noexcept = 0;

    void processBlock(const IFxCommon::ProcessParam& p) noexcept final;

    // The metered compressors' realtime data: one float for each of ids 0, 1 and 2.
    static int meterDataSize(int dataId) noexcept
    {
        return dataId >= 0 && dataId <= 2 ? static_cast<int>(sizeof(float)) : 0;
    }
    // Writes one float of realtime data; false for a null buffer.
    static bool writeValue(void* buffer, float value) noexcept;

private:
    OutputGuard m_guard;
};
