#pragma once

// The knob laws the phasers share (x in 0..1).
namespace PhaserLaws
{
// 0.25 .. 0.85
inline float feedback(float x) noexcept
{
    return 0.6f * x + 0.25f;
}
// The coefficient's sweep width, -0.1 .. -0.35.
inline float depth(float x) noexcept
{
    return -(0.25f * x) - 0.1f;
}
// 0.1 .. 5 Hz
inline float rate(float x) noexcept
{
    return 4.9f * x + 0.1f;
}
} // namespace PhaserLaws
