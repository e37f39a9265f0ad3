#pragma once

#include "fx/dynamics/comp/CompressorEffect.h"
#include "fx/dynamics/comp/CompressorLaw.h"

// "KELTO.LA2A", the optical leveller: mode (0, COMPRESS below 0.5, else LIMIT), gain (1, make-up
// 0 to +20 dB), peak reduction (2, threshold 0 to -40 dB; ratio 1 to 3 compressing, 90 to 100
// limiting), meter selector (3). The envelope releases in 60 ms down to half its last attack
// peak and in 2.5 s below that. Realtime data (one float each): 0 the output meter - 10 dB and
// 2 the output meter - 4 dB, both limited to -20..+3; 1 the gain reduction as a positive number
// of dB (0..100), smoothed by each read.
class fxLA2AComp : public CompressorEffect
{
public:
    fxLA2AComp();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;
    // Moves the meter 60 % of the way to the current gain in dB (make-up included) and returns
    // it, -100 dB at the lowest.
    float getCurrentReducedGain() noexcept;

    float thresholdDb() const noexcept { return m_fThresholdDb; }
    float ratio() const noexcept { return m_fRatio; }
    float envelope() const noexcept { return m_fEnvelope; }
    int meterSelector() const noexcept { return m_iMeter; }

protected:
    void applyParameter(int index, float value) noexcept override;
    void compressBlock(float* in, float* out, int n) noexcept override;
    void clearState() noexcept override;
    bool stateIsFinite() const noexcept override;

private:
    void setTimes() noexcept;
    void closeMeterWindow() noexcept;

    float m_fThresholdLinear = 1.0f;
    float m_fThresholdDb = 0.0f;
    float m_fAttackCoeff = 1.0f;
    float m_fFastReleaseCoeff = 1.0f;
    float m_fSlowReleaseCoeff = 1.0f;
    float m_fRatio = 1.0f;
    float m_fMakeUp = 1.0f;
    float m_fEnvelope = 0.0f;
    float m_fSmoothedMakeUp = 0.0f;
    float m_fSmoothedThresholdDb = 0.0f;
    float m_fAppliedGain = 0.0f;
    // dB; both meters start at the floor, where silence leaves them, rather than at 0 dB.
    float m_fReductionMeter = CompressorLaw::kFloorDb;
    float m_fHoldLevel = 0.0f;
    int m_iMeterCounter = 0;
    float m_fWindowPeak = 1e-5f;
    float m_fOutputMeter = CompressorLaw::kFloorDb;
    float m_fMode = 0.0f;
    int m_iMeter = 0;
};
