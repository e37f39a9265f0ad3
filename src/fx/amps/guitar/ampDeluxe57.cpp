/*
 * Runs two channels that share the treble knob but have a middle knob each. CleanAmp processes the
 * signal by the spec. The two overrides keep the tone stack in step with the channel: applySwitch
 * ends by calling applyTone, which chooses the middle knob.
 */
#include "fx/amps/guitar/ampDeluxe57.h"

namespace
{
using S = CleanStage;

// Positions in kKnobs; a knob inserted or moved there must be matched here.
constexpr int kChannelKnob = 0;
constexpr int kMiddle0 = 2;
constexpr int kMiddle1 = 3;

constexpr AmpSwitch kChannel = {L"0", L"1", false, true};

constexpr AmpKnob kKnobs[] = {
    {L"Channel", 0.0f, AmpRole::Channel, &kChannel},
    {L"Treble", 0.65f, AmpRole::Treble},
    {L"Middle", 0.5f, AmpRole::Middle},
    {nullptr, 0.5f, AmpRole::Middle}, // the middle of channel 1
};

constexpr CleanAmpSpec kDeluxe57 = {
    .knobs = kKnobs,
    .order = {S::Input, S::ToneStack, S::Switched, S::Tubes, S::OuterDc, S::Sag, S::Post, S::Cabinet},
    .input = {lowShelf(-7.38f, 130.0f, 4.0f)},
    .switched = {.on = lowPass(0.0f, 3500.0f, 0.7f), .onGain = 0.5f},
    .toneStackType = 5, // "Dlx57"
    .tubes = CleanTubes::SingleEnded,
    .powerTube = {5.432503f, 0.452f},     // +14.7 dB
    .preampTube = {1.5488166f, 0.17808f}, // +3.8 dB
    .dcPole = 0.997f,
    .sag = {0.001f, 0.151f, 0.31622776f, 4.5f}, // threshold -10 dB
    .post = {lowShelf(-3.33f, 198.0f, 0.7f), peak(-3.1f, 409.0f, 0.52f), highShelf(4.67f, 3000.0f, 2.0f)},
    .cabEntry = 27, // TweedDeluxeP12R_R121_CapEdge_3in
    .outputGain = 0.707f,
};
} // namespace

ampDeluxe57::ampDeluxe57() : CleanAmp(kDeluxe57)
{
    start();
}

void ampDeluxe57::applyTone(int index, float v)
{
    const float channel = toneInput(kChannelKnob, index, v);
    // At 0.5, say, neither middle is chosen and the last tone setting stands.
    if (channel != 0.0f && channel != 1.0f)
        return;
    const int middle = channel == 1.0f ? kMiddle1 : kMiddle0;
    setToneKnobs(0.5f, toneInput(middle, index, v), toneInput(trebleKnob, index, v));
}

void ampDeluxe57::applySwitch(int index, float v)
{
    CleanAmp::applySwitch(index, v);
    // Without this the stack would keep the other channel's middle until a tone knob is next
    // applied.
    applyTone(index, v);
}
