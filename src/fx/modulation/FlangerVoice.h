#pragma once

#include <vector>

// One flanger voice: a feedback line of fixed length (it does not follow the sample rate), its
// oscillator counter and the last tap, which feeds back. The input is written before the read,
// so a delay below one sample reaches the sample just written. Audio thread, except clear().
class FlangerVoice
{
public:
    static constexpr int kLength = 44100;
    // The longest delay read, samples: the line less the two slots an interpolated read spans.
    static constexpr float kLongest = static_cast<float>(kLength - 2);
    static constexpr int kMaxPiece = 256;

    FlangerVoice() : line(kLength, 0.0f) {}

    // The line's contents only.
    void clear() noexcept;
    // The line and its write index.
    void restart() noexcept
    {
        clear();
        writeIndex = 0;
    }

    // n frames (at most kMaxPiece): x (plus the fed-back tap) into the line, then the tap
    // delay[i] samples back; out[i] = x[i] + wet[i] x tap. Delays are kept within 0 .. kLongest,
    // so no read leaves the line; inputs are admitted, so the feedback stays finite.
    void run(const float* x, const float* delay, const float* wet, float* out, int n,
             float feedback) noexcept;

    int counter = 0;
    float lastTap = 0.0f;

private:
    std::vector<float> line;
    int writeIndex = 0;
};
