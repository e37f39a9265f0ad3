#pragma once

#include <array>
#include <span>

// The impulse responses of the acoustic body models, made once by a modal body model (see
// BodyShape) on first use, off the audio thread, and the same at every sample rate. A 453-tap
// body is stored as 456 floats whose last three are 0; acMartinD18 as 2048 floats of which the
// first 1024 are its response.
struct BodyResponses
{
    static constexpr int kTaps = 453;
    static constexpr int kStored = 456;
    static constexpr int kMartinTaps = 1024;
    static constexpr int kMartinStored = 2048;
    using Body = std::array<float, kStored>;

    Body acousticTypeDreadnough{}, acousticTypeOrchestra{}, acousticTypeConcert{}, acousticTypeJumbo{},
        acousticTypeNylon{}, acousticTypeBluegrass{};
    Body guitarTypeStandard{}, guitarTypeJumbo{}, guitarTypeEnhanced{}, guitarTypePeizo{},
        guitarTypeDreadnought{}, guitarTypeBluegrass{};
    std::array<float, kMartinStored> acMartinD18{};

    // Built on the first call (thread-safe; call it first from a constructor, not the audio thread).
    static const BodyResponses& get();

    // The six bodies of "AcousticImg" and of "AcousticPro", in the order of their selector.
    const Body* imageBody(int i) const noexcept;
    const Body* proBody(int i) const noexcept;

    // The body a selector value chooses: halfway between the values k * 0.001 (k = 0 .. 5),
    // compared in double; below 0 the first, from 0.0045 on (and for NaN) the last.
    static int selectorIndex(float value) noexcept;
    // The gain of the body term that goes with selector position i: 1 for the first body, 0.4 for
    // the fourth, 0.8 for the others.
    static float bodyGain(int i) noexcept { return i == 0 ? 1.0f : (i == 3 ? 0.4f : 0.8f); }
};

// One body of the modal model: a Helmholtz (air) resonance, a series of top-plate modes that
// fall in level along the spectrum, a direct share of the pickup's own impulse, and a high end
// that decays both in time (damping rises with frequency) and in level (a one-pole low-pass).
struct BodyShape
{
    float airHz;    // air resonance, near 100 Hz
    float airLevel; // its level against the first top mode
    float airQ;     // quality factor of the air resonance
    float topHz;    // first top-plate mode
    float spread;   // ratio from one top mode to the next
    float topQ;     // quality factor of the first top mode; higher modes lose Q with frequency
    float tiltDb;   // fall of the top modes' levels per octave
    float direct;   // level of the direct impulse against the modal sum
    float highHz;   // corner of the high-end low-pass
};

// The response of `shape` over the first `taps` values of `out` (the rest set to 0): the modal
// sum at a nominal 44100 Hz, low-passed, faded out over its last quarter to exactly 0 at the last
// tap and scaled to unit energy.
void generateBody(const BodyShape& shape, std::span<float> out, int taps);
