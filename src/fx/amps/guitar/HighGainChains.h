#pragma once

#include "fx/amps/GuitarAmpSpec.h"
#include "fx/amps/guitar/HighGainKnobTables.h"

#include <span>

// The chains the three high-gain families share; each model changes what is its own. All of
// them run the presence block before the tone stack.

// The Rectifier pair's own tube curves; stage B has a post gain of +9 dB.
inline constexpr AmpTubeCurve kRectifierCurveA = {0.73988885f, 0.07210508f, -0.29875654f, -0.9283828f,
                                                  -0.5848546f, 0.08478f,    1.0f};
inline constexpr AmpTubeCurve kRectifierCurveB = {0.72204185f, 0.17466772f, -0.049891353f, -1.0101856f,
                                                  -0.8366326f, 0.20388f,    1.0f};

// Without an outer DC blocker; a model adds its own stage (AmpStage::Model) where it needs one.
constexpr GuitarAmpSpec rectifierChain(std::span<const AmpKnob> knobs)
{
    using S = AmpStage;
    return {
        .knobs = knobs,
        .order = {S::Input, S::Preamp, S::Tubes, S::Presence, S::ToneStack, S::Master, S::Sag, S::Post,
                  S::Cabinet},
        .input = {lowPass(0.0f, 1920.0f, 0.68f), lowShelf(-10.5f, 344.0f, 4.0f)},
        .preampTable = &rect2Gain,
        .tubeA = {15.667511f, 0.66f, &kRectifierCurveA},            // +23.9 dB
        .tubeB = {21.627186f, 0.67f, &kRectifierCurveB, 2.818383f}, // +26.7 dB, post +9 dB
        .interStage = lowPass1(1595.0f),
        .toneStackType = 3, // "Rect2"
        .presenceTable = &presnRect,
        .masterType = 0,
        .sag = {0.005f, 0.02f, 0.23713738f, 5.0f}, // threshold -12.5 dB
        .post = {peak(-6.19f, 1000.0f, 0.54f), peak(3.0f, 90.0f, 1.0f)},
        .cabEntry = 12, // MesaRectifierV30s_SM57_CapEdge_1in
    };
}

inline constexpr AmpKnob kENGLKnobs[] = {
    {L"PreampVol", 0.7f, AmpRole::PreampVol}, {L"Bass", 0.6f, AmpRole::Bass},
    {L"Middle", 0.6f, AmpRole::Middle},       {L"Treble", 0.4f, AmpRole::Treble},
    {L"Master", 0.7f, AmpRole::Master},       {L"Presence", 0.6f, AmpRole::Presence},
};

constexpr GuitarAmpSpec englChain(std::span<const AmpKnob> knobs)
{
    using S = AmpStage;
    return {
        .knobs = knobs,
        .order = {S::Input, S::Preamp, S::Tubes, S::OuterDc, S::Presence, S::ToneStack, S::Master, S::Sag,
                  S::Post, S::Cabinet},
        .input = {perSample(lowShelf(-6.5f, 250.0f, 4.0f))},
        .preampTable = &gainENGL,
        .tubeA = {31.622776f, 0.123f}, // +30 dB
        .tubeB = {53.088444f, 0.12f},  // +34.5 dB
        .innerDcHz = 40.0f,
        .interStage = lowPass(0.0f, 2308.0f, 0.7f),
        .interStage2 = lowPass(0.0f, 2550.0f, 0.7f),
        .outerDcHz = 10.0f,
        .toneStackType = 12, // "Fire625"
        .flatToneWithoutTable = true,
        .presenceTable = &presnENGL,
        .masterType = 3,
        .sag = {0.005f, 0.075f, 0.14962357f, 6.5f}, // threshold -16.5 dB
        .post = {highShelf(-6.0f, 4500.0f, 4.0f), lowShelf(8.5f, 150.0f, 3.0f)},
        .cabEntry = 32, // Marshall1960A_G12Ms_R121_CapEdge_3in
        .outputGain = 1.5f,
    };
}

// The EVH pair's voice switch (knob 6) sets both tube stages: the high-gain voice from 0.5 up.
inline constexpr AmpTube kEVHLowA = {12.589254f, 0.123f}; // +22 dB
inline constexpr AmpTube kEVHLowB = {12.589254f, 0.12f};
inline constexpr AmpTube kEVHHighA = {43.651585f, 0.17f}; // +32.8 dB
inline constexpr AmpTube kEVHHighB = {53.088444f, 0.15f}; // +34.5 dB

inline constexpr AmpKnob kEVHKnobs[] = {
    {L"PreampVol", 0.6f, AmpRole::PreampVol}, {L"Bass", 0.6f, AmpRole::Bass},
    {L"Middle", 0.3f, AmpRole::Middle},       {L"Treble", 0.7f, AmpRole::Treble},
    {L"Master", 0.7f, AmpRole::Master},       {L"Presence", 0.64f, AmpRole::Presence},
    {nullptr, 1.0f, AmpRole::Model},
};

constexpr GuitarAmpSpec evhChain()
{
    using S = AmpStage;
    return {
        .knobs = kEVHKnobs,
        .order = {S::Input, S::Preamp, S::Tubes, S::OuterDc, S::Presence, S::ToneStack, S::Master, S::Sag,
                  S::Post, S::Cabinet},
        .input = {lowPass(0.0f, 1520.0f, 0.7f), lowShelf(-6.0f, 320.0f, 2.0f), highPass(0.0f, 194.0f, 0.7f)},
        .preampTable = &gainEVHWithLow32,
        .tubeA = kEVHHighA,
        .tubeB = kEVHHighB,
        .interStage = lowPass(0.0f, 2308.0f, 0.7f),
        .interStage2 = lowPass(0.0f, 2550.0f, 0.7f),
        .toneStackType = 2, // "EVH3"
        .presenceTable = &presnEVH,
        .masterType = 3,
        .sag = {0.001f, 0.08f, 0.17988709f, 6.5f}, // threshold -14.9 dB
        .post = {lowShelf(3.5f, 180.0f, 3.0f), peak(-4.67f, 860.0f, 0.67f)},
        .cabEntry = 32, // Marshall1960A_G12Ms_R121_CapEdge_3in
        .cabTaps = 513,
        .outputGain = 3.0f,
    };
}
