#pragma once

#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "fx/dynamics/envelope/EnvelopeFilterCore.h"

// "QTron": the envelope filter on the whole signal, detecting it directly. Parameters: 0 type,
// 1 direction, 2 range (400..2200 or 300..1400 Hz), 3 resonance (Q 0.7..8), 4 sensitivity
// (-12..+18 dB), 5 stored and shown only. Mono.
class FxQtron : public FxCommon
{
public:
    FxQtron();

    std::wstring getParameterText(int index) override;
    void onSampleRateChanged() override { m_core.setRate(); }
    // Keeps the envelope and filter states, unless non-finite input has poisoned them.
    void reset() override
    {
        if (m_guard.takePoisoned())
            m_core.clear();
    }

    const EnvelopeFilterCore& core() const noexcept { return m_core; }

protected:
    void applyParameter(int index, float value) noexcept override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    EnvelopeFilterCore m_core;
    OutputGuard m_guard;
};
