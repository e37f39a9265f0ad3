#pragma once

#include "dsp/FiltOnePole.h"
#include "fx/time/delay/DelayEffect.h"

// The reverse delays: the echo is the recent input played backwards in segments of half the
// delay, each joined to the next by a crossfade over the power-fade ramp (3 ms). The reversed
// sample feeds back; the sum of dry and reversed signal passes a one-pole low-pass and is
// added to the dry signal. Parameters: 0 level, 1 feedback, 2 tone (500 to 6500 Hz), 3 time
// (0.1 to 1 s, or a note while synced), 4 sync (follows the tempo at 0.5 or less). Runs
// channel 0. A rate change keeps the settings and starts the reader afresh.
class ReverseDelayEffect : public DelayEffect
{
public:
    ReverseDelayEffect();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;
    // Also starts the reader afresh.
    void reset() override;

    // Samples since the current segment started (its crossfade included).
    int segmentAge() const noexcept { return m_iSegmentAge; }
    // The last reversed sample, before level and tone.
    float lastReversed() const noexcept { return m_line.lastWet(); }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
    void clearFilters() noexcept override;

private:
    // The reader's state between blocks.
    struct Reader
    {
        int main = 0;     // moves backwards
        int incoming = 0; // the new segment's reader during a crossfade
        int fadeOut = 0;  // ramp index of the main reader's weight
        int fadeIn = 0;   // ramp index of the incoming reader's weight
        bool fading = false;
    };

    void restart() noexcept;
    void processPiece(const float* in, float* out, int n) noexcept;

    Reader m_reader;
    int m_iSegmentAge = 0;
    FiltOnePole m_tone;
    float m_fToneHz = 0.0f;
};
