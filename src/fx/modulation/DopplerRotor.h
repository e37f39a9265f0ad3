#pragma once

#include <array>
#include <vector>

// A sound source turning on a circle of 0.18 m at the rotor's rate, heard through two taps a
// quarter turn apart: each tap's delay changes per sample by the Doppler ratio of the rim speed
// (speed of sound 345.12 m/s) times the cosine or sine of the rotor angle, so it swings by
// 0.18 / 345.12 s whatever the rate. The lines hold 0.1 s at the current rate. Audio thread,
// except resize(), clear() and setDelays().
class DopplerRotor
{
public:
    static constexpr int kMaxPiece = 256;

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

    // The two slots and the weight of the first of each frame's interpolated read.
    struct Reads
    {
        std::array<int, kMaxPiece> from, next;
        std::array<float, kMaxPiece> weight;
    };

    // The reads of n frames `delay[i]` samples behind each frame's slot (one vector loop).
    void positions(const Line& line, const float* delay, Reads& reads, int n) const noexcept;
    // x into the line frame by frame, each frame's tap read after its write.
    void tap(Line& line, const Reads& reads, const float* x, float* out, int n) noexcept;

    Line lines[2];
    int lineLength = 0;
    float phase = 0.0f;
    Delays delays{2000.0f, 2000.0f};
};
