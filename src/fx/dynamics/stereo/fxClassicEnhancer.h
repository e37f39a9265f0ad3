#pragma once

#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"

// "KELTO.ClassicEnhancer": the right channel delayed by up to 20 ms, a polarity for each
// side, a cross-mix each way and a balance tilt of +-15 dB. Stereo in one instance; a
// one-channel call passes its input through.
class fxClassicEnhancer : public FxCommon
{
public:
    static constexpr int kLineLength = 10000;

    fxClassicEnhancer();

    // Keeps the user's delay at the new rate.
    void onSampleRateChanged() override;
    void capability(FxCapability& c) override { c = AllChannels; }
    // Keeps the line, unless non-finite input has poisoned it.
    void reset() override;
    int delaySamples() const noexcept { return m_delay; }

protected:
    void applyParameter(int index, float value) noexcept override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void applyDelay(float value) noexcept;
    void applyPolarity(float value) noexcept;

    int m_delay = 0;
    float m_leftSign = 1.0f, m_rightSign = 1.0f;
    float m_leftToRight = 0.0f, m_rightToLeft = 0.0f;
    float m_leftGain = 1.0f, m_rightGain = 1.0f;
    float m_line[kLineLength] = {};
    int m_write = 0;
    OutputGuard m_guard;
};
