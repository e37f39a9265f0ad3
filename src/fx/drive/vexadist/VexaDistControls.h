#pragma once

#include "dsp/FxParameters.h"

#include <limits>
#include <string>

// The control laws the custom-pedal stages share. Their parameters are stored as they come
// (also out of 0..1, as pedal files may hold them); the laws below keep what such values
// drive finite and stable.
namespace VexaDist
{
// A parameter stored unchanged, whatever finite value it is given.
constexpr FxParameterSpec unbounded(float defaultValue) noexcept
{
    return {defaultValue, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max()};
}

// A knob as the gain, level and mix laws apply it: beyond -4..4 it stops moving, so that no
// law overflows (4 is +84 dB on the widest law).
float applied(float v) noexcept;

// The audio taper evaluated inline, in float: P(1) = 0.99881.
float cutoffTaper(float x) noexcept;

// Cut-offs in Hz of the switchable one-poles. Exactly 1 gives the even end of the range, a
// value above 1 keeps `previous`, a negative value counts as 0.
// High-pass: 20 + 1230 P(v), 20 .. 1250 Hz.
float highPassCutoff(float v, float previous) noexcept;
// Low-pass: 500 + 750 P(2v) below 0.5, 1250 + 6750 P(2 (v - 0.5)) from 0.5, 500 .. 8000 Hz.
float lowPassCutoff(float v, float previous) noexcept;

// A two-state switch: on above 0.5.
inline bool isOn(float v) noexcept
{
    return v > 0.5f;
}
std::wstring onOffText(float v);
std::wstring hertzText(float hz);    // "%1.0fHz"
std::wstring percentText(float mix); // "%1.0f%%" of 100 x mix

// 10^(db / 20), with db limited to -200..200 dB.
float dbToGain(float db) noexcept;

// A frequency a biquad design can take at the current rate: 1 Hz up to just below the Nyquist
// frequency (beyond it the cookbook designs turn unstable).
float designHz(float hz) noexcept;
} // namespace VexaDist
