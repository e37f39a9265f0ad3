#pragma once

#include "fx/amps/AmpFilter.h"
#include "fx/amps/AmpKnob.h"
#include "fx/amps/AmpKnobTableDef.h"
#include "fx/amps/AmpQuarticTube.h"

#include <array>
#include <cstdint>
#include <span>

// The stages of a guitar amp chain, in the order a model lists them (End closes the list).
enum class AmpStage : uint8_t
{
    End,
    Input,     // the input filters
    Preamp,    // GainKnob of the preamp table, or a Taper where the model has no table
    Model,     // the model's own stage (a switched filter)
    Tubes,     // 2x oversampled: tube A, inner DC blocker, inter-stage filter, tube B
    OuterDc,   // DC blocker after decimation
    Boost,     // fixed gain
    ToneStack, // bass, middle, treble
    Presence,  // GainKnob of the presence table
    Master,    // Taper
    Sag,       // power-supply sag
    Post,      // the post filters
    Cabinet,   // impulse-response convolution
};

// A quartic tube stage: pre gain (linear), bias, its curve (null: "12AX7") and post gain.
struct AmpTube
{
    float pre;
    float bias;
    const AmpTubeCurve* curve = nullptr;
    float post = 1.0f;
};

// Power-supply sag: attack and release in seconds, linear threshold, ratio.
struct AmpSag
{
    float attack, release, threshold, ratio;
};

// Everything that describes a guitar model's chain. Frequencies at the base rate except those of
// the stages inside Tubes, which are at the oversampled rate.
struct GuitarAmpSpec
{
    static constexpr int kMaxStages = 14;
    static constexpr int kMaxFilters = 3;

    std::span<const AmpKnob> knobs;
    std::array<AmpStage, kMaxStages> order{};
    std::array<AmpFilterSpec, kMaxFilters> input{};
    const AmpKnobTableDef* preampTable = nullptr; // null: a Taper of preampTaperType
    int preampTaperType = 3;
    AmpTube tubeA{};
    AmpTube tubeB{};
    float innerDcHz = 20.0f;
    AmpFilterSpec interStage{};
    AmpFilterSpec interStage2{}; // after interStage
    float outerDcHz = 20.0f;
    // Poles of the DC blockers set directly, in place of innerDcHz and outerDcHz (0: unused).
    float innerDcPole = 0.0f;
    float outerDcPole = 0.0f;
    float boost = 1.0f;
    int toneStackType = 1; // "JCM800"
    // Where no knob is "Middle": the knob whose value the tone stack takes as its middle, or,
    // when -1, the fixed toneMiddle.
    int toneMiddleKnob = -1;
    float toneMiddle = 0.0f;
    // At a rate whose tone-stack database has no table of the type, the tone stack is left out.
    bool flatToneWithoutTable = false;
    const AmpKnobTableDef* presenceTable = nullptr;
    int masterType = 3;
    AmpSag sag{};
    std::array<AmpFilterSpec, kMaxFilters> post{};
    int cabEntry = 3;
    int cabTaps = 512; // at 44.1 kHz; above it as many as cover the same time
    int cabTaps32 = 0; // at 32 kHz; 0: cabTaps
    // trunc(fs * cabTaps / 44100) at every rate, in single precision (cabTaps32 unused).
    bool cabTapsScaled = false;
    float outputGain = 1.0f;
    bool applyUnchanged = false; // setParameter applies a value equal to the stored one too

    constexpr bool runs(AmpStage stage) const noexcept
    {
        for (AmpStage s : order)
            if (s == stage)
                return true;
        return false;
    }
};
