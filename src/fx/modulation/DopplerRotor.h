#pragma once

#include <vector>

// A sound source turning on a circle of 0.18 m at the rotor's rate, heard through two taps a
// quarter turn apart: each tap's delay changes per sample by the Doppler ratio of the rim speed
// (speed of sound 345.12 m/s) times the cosine or sine of the rotor angle, so it swings by
// 0.18 / 345.12 s whatever the rate. The lines hold 0.1 s at the current rate. Audio thread,
// except resize(), clear() and setDelays().
class DopplerRotor
{
public:
    // Lines of int(0.1 fs) samples: reallocated (zeroed) when that length changes, write
    // indices to 0. The angle and the delays stay. Control thread.
    void resize(float fs);
    // The lines' contents only.
    void clear() noexcept;
    void setDelays(float d) noexcept { delays = {d, d}; }

    // n frames of in into taps (the taps' average), at `rate` Hz.
    void run(const float* in, float* taps, int n, float rate, float fs) noexcept;

    float delay(int k) const noexcept { return k == 0 ? delays.a : delays.b; }
    int length() const noexcept { return lineLength; }
    float angle() const noexcept { return phase; }

private:
    struct Delays
    {
        float a, b;
    };
    struct Line
    {
        std::vector<float> samples;
        int writeIndex = 0;
    };

    // The tap `d` samples behind the slot about to be written, after writing x there.
    float tap(Line& line, float d, float x) noexcept;

    Line lines[2];
    int lineLength = 0;
    float phase = 0.0f;
    Delays delays{2000.0f, 2000.0f};
};
