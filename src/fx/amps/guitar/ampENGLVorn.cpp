/*
 * Adapts the shared chain at compile time and adds a two-voice switch. The spec fixes the tone
 * stack, second post filter and cabinet. Whatever depends on the voice is held in a Voice, and
 * applyModelKnob sets all of it together.
 */
#include "fx/amps/guitar/ampENGLVorn.h"

#include "fx/amps/guitar/HighGainChains.h"

namespace
{
constexpr AmpKnob kKnobs[] = {
    {L"PreampVol", 0.6f, AmpRole::PreampVol}, {L"Bass", 0.6f, AmpRole::Bass},
    {L"Middle", 0.25f, AmpRole::Middle},      {L"Treble", 0.6f, AmpRole::Treble},
    {L"Presence", 0.7f, AmpRole::Presence},   {L"Master", 0.7f, AmpRole::Master},
    {nullptr, 1.0f, AmpRole::Model},
};

constexpr GuitarAmpSpec kENGLVorn = []
{
    GuitarAmpSpec s = englChain(kKnobs);
    s.toneStackType = 1; // "JCM800"
    s.post[1] = lowShelf(2.5f, 150.0f, 3.0f);
    s.cabEntry = 12; // MesaRectifierV30s_SM57_CapEdge_1in
    s.cabTapsScaled = true;
    return s;
}();

struct Voice
{
    float shelfHz, lowPass1Hz, lowPass2Hz;
    AmpTube tubeA, tubeB;
};

constexpr Voice kLowGain = {
    150.0f, 2308.0f, 2550.0f, {19.952623f, 0.123f}, {26.60725f, 0.12f}}; // +26, +28.5 dB
constexpr Voice kHighGain = {
    350.0f, 1900.0f, 1550.0f, {39.81072f, 0.123f}, {53.088444f, 0.12f}}; // +32, +34.5 dB
} // namespace

ampENGLVorn::ampENGLVorn() : GuitarAmp(kENGLVorn)
{
    start();
}

void ampENGLVorn::applyModelKnob(int, float value)
{
    // Exactly 0.5 picks the low voice. The high one about doubles both tube gains, 19.95 to 39.81
    // and 26.61 to 53.09.
    const Voice& v = value > 0.5f ? kHighGain : kLowGain;
    setInputFilter(0, perSample(lowShelf(-6.5f, v.shelfHz, 4.0f)));
    setInterStage(lowPass(0.0f, v.lowPass1Hz, 0.7f), 0);
    setInterStage(lowPass(0.0f, v.lowPass2Hz, 0.7f), 1);
    setTubes(v.tubeA, v.tubeB);
}
