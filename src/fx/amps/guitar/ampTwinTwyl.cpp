/*
 * Supplies CleanAmp with a fixed spec, starts it and offsets the treble on its way to the tone
 * stack. The master stands between the outer DC blocker and the sag stage, so it sets the level
 * that the sag threshold meets.
 */
#include "fx/amps/guitar/ampTwinTwyl.h"

#include "fx/amps/guitar/CleanKnobTables.h"

#include <algorithm>

namespace
{
using S = CleanStage;

constexpr AmpSwitch kBright = {L"Off", L"On", true};

constexpr AmpKnob kKnobs[] = {
    {L"PreampVol", 0.6f, AmpRole::PreampVol}, {L"Bass", 0.6f, AmpRole::Bass},
    {L"Middle", 0.6f, AmpRole::Middle},       {L"Treble", 0.63f, AmpRole::Treble},
    {nullptr, 0.65f, AmpRole::Master},        {nullptr, 0.0f, AmpRole::Bright, &kBright},
};

// The bright switch spans 9.5 dB here, from -3.5 to +6 dB, and its default of 0 selects the cut.
constexpr CleanAmpSpec kTwinTwyl = {
    .knobs = kKnobs,
    .order = {S::Switched, S::Input, S::Preamp, S::ToneStack, S::Tubes, S::OuterDc, S::Master, S::Sag,
              S::Post, S::Cabinet},
    .input = {lowShelf(-6.5f, 84.0f, 4.0f)},
    .switched = {.on = highShelf(6.0f, 2584.0f, 2.0f), .off = highShelf(-3.5f, 2584.0f, 2.0f)},
    .preampTable = &twin65Vol,
    .masterType = 0,
    .powerTube = {89.12509f, 0.205f}, // +39 dB
    .antiAlias = false,
    .sag = {0.005f, 0.2f, 0.35196543f, 3.5f}, // threshold -9.07 dB
    .post = {peak(-1.5f, 504.0f, 0.71f), highShelf(3.1f, 3000.0f, 2.0f), lowShelf(-6.5f, 135.0f, 3.0f)},
    .cabEntry = 32, // Marshall1960A_G12Ms_R121_CapEdge_3in
    .cabTapsScaled = true,
    .outputGain = 0.3f,
};
} // namespace

ampTwinTwyl::ampTwinTwyl() : CleanAmp(kTwinTwyl)
{
    start();
}

// The three tone values go out in one call, so the treble offset is applied whichever tone knob
// moved.
void ampTwinTwyl::applyTone(int index, float v)
{
    // The sum in double precision, rounded to single: 0.5 gives 0.6f.
    const double treble = static_cast<double>(toneInput(trebleKnob, index, v)) + 0.1;
    // The cap comes before the cast: the default 0.63 gives 0.73, while 0.95 would give 1.05 and
    // is held at 1.
    setToneKnobs(toneInput(bassKnob, index, v), toneInput(middleKnob, index, v),
                 static_cast<float>(std::min(treble, 1.0)));
}
