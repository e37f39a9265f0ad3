#pragma once

#include "fx/amps/AmpFilter.h"
#include "fx/amps/AmpKnob.h"
#include "fx/amps/AmpKnobTableDef.h"
#include "fx/amps/GuitarAmpSpec.h"

#include <array>
#include <cstdint>
#include <span>

// The stages of a clean amp chain, in the order a model lists them (End closes the list).
enum class CleanStage : uint8_t
{
    End,
    InputDc,   // 20 Hz DC blocker on the input
    Input,     // the fixed input filters
    Switched,  // the filter the model's switch picks (CleanSwitched)
    Preamp,    // GainKnob of the preamp table
    ToneStack, // bass, middle, treble
    Presence,  // GainKnob of the presence table
    Tubes,     // the power stage, 2x oversampled
    OuterDc,   // DC blocker after decimation
    Master,    // Taper
    Sag,       // power-supply sag
    Post,      // the post filters
    Cabinet,   // impulse-response convolution
};

// What the switch stage runs: while the switch is on the signal is scaled by onGain and runs
// through `on`, while it is off through `off`. Each filter keeps its own memory; a filter of
// kind None runs nothing.
struct CleanSwitched
{
    AmpFilterSpec on{};
    AmpFilterSpec off{};
    float onGain = 1.0f;
};

enum class CleanTubes : uint8_t
{
    PushPull,    // the push-pull power stage (AmpPushPull)
    SingleEnded, // a "12AX7" quartic preamp tube, a DC blocker, then one power-tube curve
};

// Everything that describes a clean model's chain; frequencies at the base rate.
struct CleanAmpSpec
{
    static constexpr int kMaxStages = 14;
    static constexpr int kMaxFilters = 3;

    std::span<const AmpKnob> knobs;
    std::array<CleanStage, kMaxStages> order{};
    std::array<AmpFilterSpec, kMaxFilters> input{};
    CleanSwitched switched{};
    const AmpKnobTableDef* preampTable = nullptr;
    int toneStackType = 6; // "Dlx65"
    const AmpKnobTableDef* presenceTable = nullptr;
    int masterType = 0;
    CleanTubes tubes = CleanTubes::PushPull;
    AmpTube powerTube{};  // pre gain and bias of the push-pull curves, or of the single power tube
    AmpTube preampTube{}; // single-ended only
    // Without anti-alias filters nothing filters between the sample-and-hold upsampling and the
    // keep-the-last decimation, so the stage runs once per base-rate sample: the same samples.
    bool antiAlias = true;
    float dcPole = 0.0f; // > 0: the pole of the DC blockers, the same number at every rate
    float outerDcHz = 20.0f;
    AmpSag sag{};
    std::array<AmpFilterSpec, kMaxFilters> post{};
    int cabEntry = 0;
    int cabTaps = 512;          // at 44.1 kHz, and at the lower rates unless scaled
    int cabTaps32 = 0;          // at 32 kHz where the model gives its own count
    bool cabTapsScaled = false; // trunc(fs * cabTaps / 44100) at every rate
    float outputGain = 1.0f;
    float outputGain32 = 0.0f; // at 32 kHz where the model gives its own gain

    constexpr bool runs(CleanStage stage) const noexcept
    {
        for (CleanStage s : order)
            if (s == stage)
                return true;
        return false;
    }
};
