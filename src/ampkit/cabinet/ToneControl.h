#pragma once

#include "dsp/FiltBiQuad.h"

// The three-band tone control after the match filters: low shelf at 150 Hz, presence peak at
// 2 kHz and high shelf at 5 kHz, each 30 v - 15 dB with slope or Q 0.7. Designs on the control
// thread, process() on the audio thread.
class ToneControl
{
public:
    // Band 0 low shelf, 1 peak, 2 high shelf; knob 0..1.
    void set(int band, float knob) noexcept;
    // In place, per sample; any length.
    void process(float* y, int n) noexcept;
    void clear() noexcept;

private:
    FiltBiQuad m_band[3];
};
