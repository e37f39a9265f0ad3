#pragma once

#include "fx/time/delay/DelayEffect.h"
#include "fx/time/delay/TapeEqualiser.h"
#include "fx/time/delay/WowOffset.h"

#include <cstdint>

// "DelayTwyl": the signature echo. Parameters: 0 time (audio taper, 0.1 to 0.999 s, or a note
// while synced), 1 feedback, 2 level, 3 sync (follows the tempo at 0.5 or more), 4 colour (on
// above 0.5: the delay wanders 8.82 to 35.28 samples above the set time, a new draw every
// kWanderFrames of the stream, and the echo passes a fixed four-filter EQ). Slow glide (0.001
// a sample). Runs channel 0.
class FxDelayTwyl : public DelayEffect
{
public:
    static constexpr int kWanderFrames = 512;
    static constexpr float kWanderLow = 8.82f;   // samples
    static constexpr float kWanderHigh = 35.28f; // samples
    static constexpr uint32_t kDefaultSeed = WowOffset::kDefaultSeed;

    FxDelayTwyl();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;
    // Also restarts the wander from its seed.
    void reset() override;

    // The wander's generator starts again from `seed` (each instance has its own).
    void seedWander(uint32_t seed) noexcept;

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
    void clearFilters() noexcept override;

private:
    bool colourOn() const noexcept { return m_fColour > 0.5f; }
    void processPiece(const float* in, float* out, int n) noexcept;

    float m_fColour = 0.0f;
    float m_fOffset = 0.0f; // samples added to the glide's aim
    WowOffset m_wander;
    TapeEqualiser m_eq;
};
