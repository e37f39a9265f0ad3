#pragma once

#include "dsp/Taper.h"
#include "fx/dynamics/comp/DecibelPedal.h"

// "KELTO.KeeleyComp": threshold (0, -40 dB to 0 dB on the audio taper), level (1, make-up -9 to
// +27 dB and the output taper's knob), attack (2), input gain (3, -12 to +12 dB); ratio 5. The
// input buffer is left holding the input after the input gain.
class fxKeeleyComp : public DecibelPedal
{
public:
    fxKeeleyComp();

    void onSampleRateChanged() override;
    const Taper& outputTaper() const noexcept { return m_taper; }

protected:
    void applyParameter(int index, float value) noexcept override;
    void compressBlock(float* in, float* out, int n) noexcept override;

private:
    float m_fInputGain = 1.0f;
    Taper m_taper;
};
