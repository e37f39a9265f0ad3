#pragma once

// Knob law of volume and master stages, applied with a per-sample glide (time constant of
// about 500 samples). Starts silent. Audio thread: process; parameter path: setType, setKnob.
// The audio taper of a 0..1 knob, in float from the lowest power up: T(0) = 0,
// T(0.5) = 0.2962422, T(1) = 0.9988111.
float audioTaper(float k) noexcept;

class Taper
{
public:
    Taper() = default;

    // 1, 4 and 5 have laws of their own; every other type is the audio taper.
    void setType(int t) noexcept { type = t; }
    // k in 0..1; sets the target only, the current gain glides towards it in process.
    void setKnob(float k) noexcept;
    // out == in allowed.
    void process(const float* in, float* out, unsigned n) noexcept;

    // process()'s glide one sample at a time, for a loop that runs other filters in the same
    // pass: copied out, ticked, then kept again, it gives process()'s bits.
    struct Glide
    {
        float g, step;
        float tick(float x) noexcept
        {
            g = g * 0.998f + step;
            return g * x;
        }
    };
    Glide glideStep() const noexcept { return {gain, target * 0.002f}; }
    void keepGlide(const Glide& s) noexcept { gain = s.g; }

    float getTarget() const noexcept { return target; }
    float getGain() const noexcept { return gain; }
    int getType() const noexcept { return type; }

private:
    float target = 0.0f;
    float gain = 0.0f;
    int type = 0;
};
