#pragma once

#include "ampkit/cabinet/BinaryFir.h"
#include "ampkit/cabinet/ProcessFIR.h"
#include "dsp/AutoBuffer.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"

#include <atomic>

// "vexa.IRLoader": the user impulse-response cabinet of a custom amplifier. The impulse is
// binary data 0 (sizes in bytes); parameters: 0 mix, 1 low cut, 2 stored only, 3 high cut,
// 4 stored only, 5 level, 6 pre-delay, 7 taps used. One instance takes channels 0 and 1.
class vexaIRLoader : public FxCommon
{
public:
    static constexpr int kNumParameters = 8;
    static constexpr int kDelayLineLength = 265041; // holds 20 ms at every rate

    vexaIRLoader();
    ~vexaIRLoader() override;

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;
    // Silences the filters and the part of the delay lines a block can read.
    void reset() override;
    void capability(FxCapability& c) override { c = AllChannels; }
    // Id 0 only (see BinaryFir); the taps used are set again from parameter 7.
    bool setBinaryData(int dataId, void* buffer, int bufferSize) override;
    int getBinaryDataSize(int dataId) override { return m_impulse.size(dataId); }
    bool getBinaryData(int dataId, void* buffer, int bufferSize) override;

    // The polynomial knob law of both cut frequencies, in float: p(1) = 0.99881105.
    int tapsUsed() const noexcept { return m_iTaps; }
    int impulseLength() const noexcept { return m_impulse.length(); }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    struct Channel
    {
        FiltBiQuad highCut;
        FiltBiQuad lowCut;
        ProcessFIR fir;
        AutoBuffer line; // pre-delay line of kDelayLineLength samples
        int write = 0;
        double delay = 0.0; // smoothed, samples
    };

    void rebuildFilters(float value);
    void designCuts();
    void processChannel(Channel& ch, const float* in, float* out, int n) noexcept;
    float delayed(Channel& ch, float x) noexcept;
    void preDelay(Channel& ch, float* wet, int m) noexcept;

    float m_fMix = 1.0f;
    float m_fHighCutHz = 3000.0f;
    float m_fLowCutHz = 20.0f;
    float m_fHighCutOn = 0.0f;
    float m_fLowCutOn = 0.0f;
    float m_fLevel = 1.0f;
    float m_fPreDelayMs = 0.0f;
    int m_iTaps = 0;
    BinaryFir m_impulse{256}; // a unit impulse until the user's arrives
    Channel m_channel[2];
    double m_dTargetDelay = 0.0; // samples
    std::atomic<bool> m_bBusy{false};
};
