#pragma once

#include "fx/dynamics/comp/CompressorCore.h"
#include "fx/dynamics/comp/CompressorEffect.h"

// The two-knob pedal compressors on the core's linear hard knee: output (0) and sensitivity (1),
// which sets the threshold and the ratio together. Release 235 ms; attack and the knob spans
// are the model's.
class SensitivityComp : public CompressorEffect
{
public:
    void onSampleRateChanged() override;

    const CompressorCore& core() const noexcept { return m_core; }

protected:
    struct Law
    {
        float outputDbSpan;  // make-up 0 to this many dB
        bool thresholdRises; // -36 dB at 0 up to 0 dB at 1, otherwise 0 dB down to -36 dB
        float ratioDecades;  // ratio 10^(this x (0.9x + 0.1))
        float attackSeconds;
    };

    explicit SensitivityComp(const Law& law);

    void applyParameter(int index, float value) noexcept override;
    void compressBlock(float* in, float* out, int n) noexcept override;
    void clearState() noexcept override { m_core.clearDetector(); }
    bool stateIsFinite() const noexcept override { return m_core.stateIsFinite(); }

private:
    void setTimes() noexcept;

    Law m_law;
    CompressorCore m_core;
};
