#pragma once

#include "dsp/FxCommon.h"
#include "dsp/OutputGuard.h"
#include "fx/dynamics/mastering/DitheringDSP.h"

// "mastering.Dithering": a peak limiter (ratio 1000, 10 us attack, ceiling with automatic
// make-up) on channel 0, then optional dither noise. Parameters: 0 threshold and 1 ceiling
// (-30 to 0 dB), 2 release (0.01 to 1000 ms), 3 dither on, 4 noise type, 5 target bit depth,
// 6 noise width, 7 shaping (selectors by exact code), 11 sends the bit depths again; 8, 9, 10
// and 12 are not stored. Meters: 8 input and 9 output level, 10 smoothed and 12 window gain
// reduction, all dB, never below kMeterFloorDb. Every setParameter traces to standard output.
class fxDithering : public FxCommon
{
public:
    static constexpr float kMeterFloorDb = -100.0f;

    fxDithering();

    void setParameter(int index, float value) override;
    std::wstring getParameterText(int index) override;
    // The attack and release coefficients follow the new rate.
    void onSampleRateChanged() override;
    // Clears the envelope and the make-up glide only after non-finite input reached them.
    void reset() override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;

    static Mastering::DitherType FloatToDitherTyoe(float p) noexcept;
    static Mastering::NoiseShapingType FloatToNoiseShapingType(float p) noexcept;
    static int FloatToBitDepth(float p) noexcept;

    DitheringDSP& generator() noexcept { return m_dither[0]; }
    float makeUpTarget() const noexcept { return m_fMakeUpTarget; }
    float makeUpGain() const noexcept { return m_fMakeUp; }
    float attackCoefficient() const noexcept { return m_fAttackCoeff; }
    float releaseCoefficient() const noexcept { return m_fReleaseCoeff; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void calculateMakeupGain() noexcept;
    void applyRelease(float p) noexcept;
    void sendBitDepths();
    float limit(float u) noexcept;
    void meter(float u, float y, float g) noexcept;

    DitheringDSP m_dither[2];
    float m_fThreshold = 0.0f; // dB
    float m_fCeilingDb = 0.0f;
    float m_fCeiling = 1.0f; // linear
    float m_fReleaseMs = 1000.0f;
    float m_fReleaseCoeff = 0.0f;
    float m_fAttackCoeff = 0.0f;
    float m_fRatio = 1000.0f;
    float m_fEnv = 0.0f;
    float m_fMakeUp = 1.0f;
    float m_fMakeUpTarget = 1.0f;
    bool m_bDither = false;
    int m_iInBits = 24;
    int m_iOutBits = 16;
    int m_iDitherBit = 1;
    int m_iCount = 0;
    float m_fInPeak = 0.0f;
    float m_fOutPeak = 0.0f;
    float m_fWindowReduction = 0.0f; // dB, at most 0
    float m_fReductionMeter = 0.0f;  // dB
    float m_fInLevel = -20.0f;       // dB
    float m_fOutLevel = 0.0f;        // dB
    OutputGuard m_guard;
};
