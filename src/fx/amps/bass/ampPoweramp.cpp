/*
 * Shapes the bass signal with three tone peaks and a presence block before the preamp volume,
 * which sets the level going into the push-pull stage. Only the presence block glides at the start
 * of a block. The cabinet is not a step of runPiece: it runs from the beforeGain override, and the
 * output bank in kTail is left empty.
 */
#include "fx/amps/bass/ampPoweramp.h"

#include "fx/amps/bass/BassBanks.h"
#include "fx/amps/guitar/CleanKnobTables.h"

namespace
{
constexpr AmpKnob kKnobs[] = {
    {L"PreampVol", 0.7f, AmpRole::Model}, {L"Presence", 0.4f, AmpRole::Model},
    {L"Bass", 0.6f, AmpRole::Model},      {L"Middle", 0.4f, AmpRole::Model},
    {L"Treble", 0.6f, AmpRole::Model},
};
constexpr int kStart[] = {0, 1, 2, 3, 4};
constexpr int kRate[] = {1, 3, 2, 4, 0};
constexpr BassTail kTail = {BassBanks::kPostPowerAmp, {}, true, 2.0f};
constexpr float kPeakHz[3] = {82.0f, 700.0f, 4500.0f};
} // namespace

ampPoweramp::ampPoweramp() : BassAmp(kKnobs, false, kStart, kRate, kTail)
{
    stage.set(1.9952623f, 0.2f); // +6 dB
    start();
}

void ampPoweramp::configure()
{
    configureTail();
    cab.setType(22); // AmpegSVT810_70
    cab.setFirLength(512);
    preamp.setType(3);
    presnBassman.at(LibCommon::sampleRate, presenceRows);
    presence.setKnobData(&presenceRows);
}

void ampPoweramp::applyKnob(int index, float v)
{
    switch (index)
    {
    case 0:
        preamp.setKnob(v);
        break;
    case 1:
        presence.setKnob(v);
        break;
    case 2:
    case 3:
    case 4:
        // Knobs 2 to 4 map to peaks 0 to 2, so knob 3 sets peaks[1] at 700 Hz.
        peaks[index - 2].setPK(static_cast<float>(knobDb30(v)), kPeakHz[index - 2], 1.0f);
        break;
    default:
        break;
    }
}

void ampPoweramp::runPiece(float* x, unsigned n) noexcept
{
    inputDc.DCBlockProcess(x, x, n);
    for (FiltBiQuad& p : peaks)
        p.vDSP_process(x, x, n);
    presence.processBands(x, x, n);
    preamp.process(x, x, n);
    stage.process(x, n);
    outerDc.DCBlockProcess(x, x, n);
    finish(x, n);
}
