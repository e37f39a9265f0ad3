#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"
#include "fx/time/delay/DelayEffect.h"
#include "fx/time/delay/TapeEqualiser.h"
#include "fx/time/delay/TapeSaturation.h"
#include "fx/time/delay/WowOffset.h"

#include <cstdint>

// "KELTO.Echoplex": a single-head tape-loop echo per channel. Each input passes a gain, a 20 Hz
// high-pass and the tape saturation into a wandering line whose repeats are darkened by a
// 3000 Hz low-pass in the loop (the first echo is not); the echo passes tone and bass shelves
// and the tape equaliser and is spread between the channels. Parameters: 0 input gain,
// 1 feedback (0 to 0.85), 2 echo level, 3 time (80 to 699 ms, or a note while synced), 4 tone,
// 5 bass, 6 spread (0 both echoes left, 0.5 each its own side, 1 both right), 7 sync (follows
// the tempo at 0.5 or less). Takes every channel itself; channels beyond two pass unchanged.
class fxDelayEchoplex : public DelayEffect
{
public:
    fxDelayEchoplex();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;
    void reset() override;
    void capability(FxCapability& c) override { c = AllChannels; }

    // The left line is m_line, the right one its own.
    const GlidingDelayLine& line(int s) const noexcept { return s == 0 ? m_line : m_rightLine; }
    // The wow generator starts again from `seed` (each instance has its own).
    void seedWow(uint32_t seed) noexcept { m_wow.seed(seed); }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
    void clearFilters() noexcept override;

private:
    // One channel's input path, loop low-pass and echo filters.
    struct Side
    {
        float wowOffset = 0.0f; // samples
        FiltOnePole highPass;
        FiltOnePole loopLowPass;
        FiltBiQuad tone;
        FiltBiQuad bass;
        TapeEqualiser eq;
    };

    void designFilters() noexcept;
    void processPiece(const IFxCommon::ProcessParam& p, int offset, int n) noexcept;
    GlidingDelayLine& line(int s) noexcept { return s == 0 ? m_line : m_rightLine; }
    // The echo of channel s's input x into e (n frames).
    void echo(int s, const float* x, float* e, int n) noexcept;
    void spread(const float* const* x, const float* const* e, float* const* y, int n) const noexcept;

    float m_fInputGain = 1.0f;
    float m_fSpread = 0.5f;
    WowOffset m_wow;
    TapeSaturation m_saturation;
    Side m_side[2];
    GlidingDelayLine m_rightLine;
};
