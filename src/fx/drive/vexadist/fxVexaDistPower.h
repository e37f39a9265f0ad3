#pragma once

#include "dsp/FxCommon.h"

#include <atomic>
#include <string>

// "VD.Power", the supply stage of a custom pedal: a compressor whose threshold window and
// make-up gain follow the chosen supply voltage (6, 9, 12 or 18 V), with the sag placing the
// threshold in the window. Parameters: 0 voltage code, 1 attack, 2 release, 3 ratio, 4 sag,
// 5 level (-15 .. +15 dB). Realtime data 0: one float, 1 while the envelope is at or above the
// threshold. Level and threshold glide 1 % per sample from 0 at construction; reset() keeps
// every state.
class fxVexaDistPower : public FxCommon
{
public:
    struct Supply
    {
        float upperDb; // threshold at sag 0
        float lowerDb; // threshold at sag 1
        float makeUp;  // linear
    };

    fxVexaDistPower();

    int getNumParameters() override { return 6; }
    std::wstring getParameterText(int index) override;
    void onSampleRateChanged() override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;

    static const Supply& supplyFor(float code) noexcept;
    // 1 - exp(-1 / (seconds x rate)).
    static float coefficientFor(double seconds) noexcept;

    float thresholdDb() const noexcept { return m_thresholdDb; }
    float makeUp() const noexcept { return m_makeUp; }
    float ratio() const noexcept { return m_ratio; }
    float attackCoefficient() const noexcept { return m_attack; }
    float releaseCoefficient() const noexcept { return m_release; }
    float levelGain() const noexcept { return m_level; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    Supply m_supply{0.0f, -15.0f, 1.0f};
    float m_makeUp = 1.0f;
    float m_thresholdDb = -7.5f;
    float m_level = 1.0f;
    float m_ratio = 2.0f;
    float m_attack = 0.0f;
    float m_release = 0.0f;
    // Audio-thread state.
    float m_smoothedThreshold = 0.0f;
    float m_smoothedLevel = 0.0f;
    float m_envelope = 0.0f;
    std::atomic<float> m_active{0.0f}; // read by the control threads
};
