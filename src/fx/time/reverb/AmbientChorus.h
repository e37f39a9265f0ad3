#pragma once

// The ambient reverb's slow chorus: a 10000-sample line read 2.1 ms behind the write position,
// swung by a 1.2 Hz cosine whose depth (0.6 ms) fades in with a time constant of 2000 samples;
// each sample becomes the mean of itself and the delayed line.
class AmbientChorus
{
public:
    static constexpr int kLength = 10000;

    // Clears the line and sets the delays for LibCommon::sampleRate; the depth's fade and the
    // oscillator's phase run on.
    void prepare() noexcept;
    // In place over n samples (audio thread).
    void process(float* x, int n) noexcept;

    float smoothedDepth() const noexcept { return depth; }
    float depthTarget() const noexcept { return target; }

private:
    float line[kLength] = {};
    int w = 0;
    float base = 0.0f;
    float target = 0.0f;
    float depth = 0.0f;
    const float rate = 1.2f;
    int k = 0;
};
