#pragma once

#include "dsp/AutoBuffer.h"
#include "dsp/FiltBiQuad.h"
#include "fx/time/delay/DelayEffect.h"

// "DelayEchoFilt": a whole-sample echo (D samples late) whose sum with the dry signal passes
// a band-pass, added to the dry signal once more. The centre sweeps along a half sine from
// 500 Hz up to the filter's top frequency and back, one step every kSweepFrames of the stream
// (5.12 s a sweep at any rate). Parameters: 0 time (0.1 to 1 s, or a note while synced),
// 1 feedback, 2 level, 3 filter (top 700 to 6500 Hz), 4 sync (follows the tempo at 0.5 or
// less). Runs channel 0.
class FxDelayEchoFilt : public DelayEffect
{
public:
    static constexpr int kSweepFrames = 512;

    FxDelayEchoFilt();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;
    // Also restarts the sweep.
    void reset() override;

    // The band-pass centre of the current sweep step, in Hz.
    float sweepCentre() const noexcept;

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
    void clearFilters() noexcept override { m_band.clearBuffer(); }

private:
    void buildSweep();
    void restartSweep() noexcept;
    void nextSweepStep() noexcept;
    void processPiece(const float* in, float* out, int n) noexcept;

    float m_fTop = 0.0f; // Hz
    FiltBiQuad m_band;
    AutoBuffer m_sweep;   // sin(pi i / N), N = rate / 100
    int m_iSweepPos = -1; // -1 until the first step
    int m_iUntilStep = 0; // frames left in the current sweep step
};
