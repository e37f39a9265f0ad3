/*
 * Runs one amp with two channels. The constructor hands GuitarAmp a spec filled with the drive
 * settings, and applySwitch replaces the shelves, tubes, preamp table and output gain as one set.
 * The rest of the spec, such as tone stack and cabinet, is common to both channels.
 */
#include "fx/amps/guitar/ampAD30.h"

#include "fx/amps/guitar/BritishKnobTables.h"

namespace
{
using S = AmpStage;

constexpr AmpSwitch kChannel = {L"Clean", L"Drive"};

constexpr AmpKnob kKnobs[] = {
    {L"Master", 0.7f, AmpRole::Master},       {L"Treble", 0.7f, AmpRole::Treble},
    {L"Middle", 0.4f, AmpRole::Middle},       {L"Bass", 0.6f, AmpRole::Bass},
    {L"PreampVol", 0.6f, AmpRole::PreampVol}, {nullptr, 1.0f, AmpRole::Channel, &kChannel},
};

// Everything that differs between the channels. The table pointer does not own its table, which
// has static storage.
struct Channel
{
    AmpTube tubeA, tubeB;
    AmpFilterSpec inputShelf, interStageShelf;
    const AmpKnobTableDef* table;
    float outputGain;
};

// +6 and +12 dB
constexpr Channel kClean = {{1.9952623f, 0.12f},
                            {3.9810717f, 0.12f},
                            lowShelf(-6.0f, 150.0f, 2.0f),
                            highShelf(-1.0f, 3500.0f, 2.0f),
                            &gainAD30_clean,
                            0.8f};
// +31 and +19.5 dB
constexpr Channel kDrive = {{35.481339f, 0.07f},
                            {9.440609f, 0.03f},
                            lowShelf(-6.0f, 320.0f, 2.0f),
                            highShelf(-8.5f, 2200.0f, 2.0f),
                            &gainAD30,
                            0.5f};

// Channel-dependent entries come from kDrive, in line with the switch's default of 1.
constexpr GuitarAmpSpec kAD30 = {
    .knobs = kKnobs,
    .order = {S::Input, S::Preamp, S::Tubes, S::OuterDc, S::ToneStack, S::Master, S::Post, S::Cabinet},
    .input = {kDrive.inputShelf},
    .preampTable = kDrive.table,
    .tubeA = kDrive.tubeA,
    .tubeB = kDrive.tubeB,
    .interStage = kDrive.interStageShelf,
    .toneStackType = 8, // "AD30"
    .post = {highShelf(2.44f, 3000.0f, 2.0f), peak(4.84f, 95.0f, 1.0f), peak(-4.18f, 249.0f, 0.52f)},
    .cabEntry = 25, // Marshall1960B_V30s_R121_CapEdge_1in
    .cabTaps32 = 256,
    .outputGain = kDrive.outputGain,
    .applyUnchanged = true,
};
} // namespace

ampAD30::ampAD30() : GuitarAmp(kAD30)
{
    start();
}

void ampAD30::applySwitch(AmpRole, bool upper)
{
    // Upper is the drive channel. Its tube gains multiply to about 335 (35.48 times 9.44) against
    // about 7.9 for clean, while its output gain is the lower, 0.5 to 0.8.
    const Channel& c = upper ? kDrive : kClean;
    setTubes(c.tubeA, c.tubeB);
    setInputFilter(0, c.inputShelf);
    setInterStage(c.interStageShelf);
    setOutputGain(c.outputGain);
    setPreampTable(*c.table);
}
