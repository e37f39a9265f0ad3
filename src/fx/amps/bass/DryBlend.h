#pragma once

// The blend of a tube stage's output with the dry signal of "Acoustic360" and "SuperBassman":
// the value t moves 5 % of the way to its target once per block (in double, kept as float),
// starting from 0, so a new instance begins with the dry term alone. Target on the message
// thread, step and mix on the audio thread.
class DryBlend
{
public:
    void setTarget(float t) noexcept { target = t; }
    void step() noexcept { value = static_cast<float>(value + (static_cast<double>(target) - value) * 0.05); }
    // shaped = t s - (1 - t) d ("Acoustic360"), in place over s.
    void subtractDry(float* s, const float* d, unsigned n) const noexcept;
    // shaped = (1 - t) d - t s ("SuperBassman"), in place over s.
    void subtractShaped(float* s, const float* d, unsigned n) const noexcept;

    float getTarget() const noexcept { return target; }
    float getValue() const noexcept { return value; }

private:
    float target = 0.0f;
    float value = 0.0f;
};
