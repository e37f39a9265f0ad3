#pragma once

#include "fx/time/delay/DelayEffect.h"

// "KELTO.PingPongDelay": two lines with crossed feedback, so that each repeat bounces between
// left and right. Parameters: 0 left time, 1 right time (10 to 400 ms, or notes while synced),
// 2 feedback, 3 level, 4 sync (follows the tempo at 0.5 or less). Takes every channel itself:
// one channel feeds both lines and hears their average; with two, each side its own line.
class FxPingPongDelay : public DelayEffect
{
public:
    FxPingPongDelay();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;
    void reset() override;
    // Synced times follow the new tempo.
    void onBpmChanged() override;
    void capability(FxCapability& c) override { c = AllChannels; }

    const GlidingDelayLine& side(int s) const noexcept { return s == 0 ? m_line : m_right; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    float sideTime(float value) const noexcept;
    void processMono(const float* in, float* out, int n) noexcept;
    void processStereo(const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;

    GlidingDelayLine m_right; // m_line is the left side
};
