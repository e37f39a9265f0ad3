#pragma once

// The ambient reverb's phaser: three first-order all-passes in series, their coefficient swept
// by a 2 Hz sine (-0.6 to -0.75), the last output fed back at 0.6.
class AmbientPhaser
{
public:
    // Clears the stages; the oscillator's phase and the feedback sample stay.
    void clear() noexcept;
    // In place over n samples (audio thread).
    void process(float* x, int n) noexcept;

private:
    struct Stage
    {
        double in = 0.0, out = 0.0;
    };
    static constexpr int kStages = 3;

    Stage stages[kStages];
    const float rate = 2.0f;
    const float depth = -0.15f;
    const float centre = -0.6f;
    const float feedback = 0.6f;
    int k = 0;
    float last = 0.0f;
};
