#pragma once

#include "fx/time/delay/DelayEffect.h"
#include "fx/time/delay/TapeEqualiser.h"

// "KELTO.MemoryMan": a bucket-brigade echo whose delay a cosine modulates (no wow). The input
// gain drives only what enters the line; the echo passes the tape equaliser and is added to the
// dry input. Parameters: 0 echo level, 1 input gain (-15 to +15 dB), 2 feedback (up to 1),
// 3 modulation rate (0.1 to 9.99 Hz), 4 modulation depth (0 to 2 ms), 5 time (1 ms to 1 s, or a
// note while synced), 6 sync (follows the tempo at 0.5 or less). Runs channel 0.
class fxDelayMemoryMan : public DelayEffect
{
public:
    // The modulated delay never falls below this many samples, so that a read never lies ahead
    // of the sample just written.
    static constexpr float kMinimumDelay = 1.0f;

    fxDelayMemoryMan();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;
    // Silent line and equaliser; the delay, rate and depth stand at their settings and the
    // modulation starts again at phase 0.
    void reset() override;

    float rateTarget() const noexcept { return m_fRateTarget; }   // Hz
    float depthTarget() const noexcept { return m_fDepthTarget; } // samples
    float inputGain() const noexcept { return m_fInputGain; }
    // The delay the last sample read at (smoothed time plus modulation, within the line).
    float lastModulatedDelay() const noexcept { return m_fLastDelay; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
    void clearFilters() noexcept override { m_eq.clear(); }

private:
    void processPiece(const float* in, float* out, int n) noexcept;
    // The line over n frames of in, its reads times the level into e, with the delay gliding or
    // standing at its time.
    void glidingLine(GlidingDelayLine::Cursor& c, const float* in, const float* mod, float* e,
                     int n) noexcept;
    void settledLine(GlidingDelayLine::Cursor& c, const float* in, const float* mod, float* e,
                     int n) noexcept;
    void modulation(float* mod, int n) noexcept;
    void steadyModulation(float* mod, int n) noexcept;
    static int samplesToRestart(int phase, float rate, float fs) noexcept;

    float m_fInputGain = 1.0f;
    float m_fRate = 0.0f;  // smoothed, Hz
    float m_fDepth = 0.0f; // smoothed, samples
    float m_fRateTarget = 0.0f;
    float m_fDepthTarget = 0.0f;
    float m_fDepthFactor = 0.002f; // seconds of depth at full scale
    int m_iPhase = 0;
    float m_fLastDelay = 0.0f;
    TapeEqualiser m_eq;
};
