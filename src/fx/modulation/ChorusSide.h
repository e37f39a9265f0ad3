#pragma once

#include "fx/modulation/ChorusLfo.h"
#include "fx/modulation/ChorusLine.h"

#include <array>

// One side of a chorus: its line, oscillator and up to four voice taps (samples). Voices 0 and
// 2 move with the oscillator, 1 and 3 against it; their reads are summed, not averaged. One
// oscillator value per frame serves every voice. Audio thread, except the setters.
struct ChorusSide
{
    static constexpr int kMaxVoices = 4;
    // The voices' distances from the base delay, seconds.
    static constexpr double kVoiceOffsets[kMaxVoices] = {0.002, 0.004, 0.009, 0.019};

    ChorusLine line;
    ChorusLfo lfo;
    std::array<float, kMaxVoices> taps{};
    int voices = 2;

    // Taps at base + the voice offsets; base in milliseconds.
    void setBaseDelay(double baseMs, float fs) noexcept;
    // Taps at fixed times, milliseconds.
    void setTapsMs(const std::array<double, kMaxVoices>& ms, float fs) noexcept;

    // n frames (at most ModulationBlock::kPiece) of in into wet (overwritten); the depth is multiplied by
    // `polarity`. With `glides` false the rate and depth stay as they are (a pass that follows another
    // side's).
    void run(const float* in, float* wet, int n, LfoShape shape, float fs, float polarity = 1.0f,
             bool glides = true) noexcept;

private:
    // The oscillator over the piece: depth x polarity x value, per frame. Returns a bound of
    // their magnitudes.
    float sweep(float* swing, int n, LfoShape shape, float fs, float polarity, bool glides) noexcept;
    void steadyCosine(float* swing, int n, float fs, float polarity) noexcept;
};
