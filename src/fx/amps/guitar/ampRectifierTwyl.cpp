/*
 * Adapts the shared Rectifier chain with two knob-driven shelves in the Model stage.
 * applyModelKnob() redesigns one shelf per knob, and runModelStage() runs both in series on the
 * same buffer.
 */
#include "fx/amps/guitar/ampRectifierTwyl.h"

#include "fx/amps/guitar/HighGainChains.h"

namespace
{
using S = AmpStage;

constexpr AmpKnob kKnobs[] = {
    {L"Master", 0.6f, AmpRole::Master}, {L"Presence", 0.7f, AmpRole::Presence},
    {L"Bass", 0.6f, AmpRole::Bass},     {L"Middle", 0.3f, AmpRole::Middle},
    {L"Treble", 0.7f, AmpRole::Treble}, {L"PreampVol", 0.6f, AmpRole::PreampVol},
    {nullptr, 0.4f, AmpRole::Model},    {nullptr, 0.6f, AmpRole::Model},
};

constexpr GuitarAmpSpec kRectifierTwyl = []
{
    GuitarAmpSpec s = rectifierChain(kKnobs);
    // Model stands ahead of Tubes, so boosting a shelf drives the tube curves harder in that band
    // instead of just colouring the output.
    s.order = {S::Input,     S::Preamp, S::Model, S::Tubes, S::Presence,
               S::ToneStack, S::Master, S::Sag,   S::Post,  S::Cabinet};
    s.post = {peak(-4.19f, 1000.0f, 0.6f)};
    s.cabEntry = 11; // MesaRectifierV30s_SM7_ConeEdge_1in
    s.cabTapsScaled = true;
    return s;
}();

// The defaults give 0.4 -> -3 dB for the low shelf and 0.6 -> +3 dB for the high shelf.
float shelfDb(float value)
{
    return 30.0f * value - 15.0f;
}
} // namespace

ampRectifierTwyl::ampRectifierTwyl() : GuitarAmp(kRectifierTwyl)
{
    start();
}

void ampRectifierTwyl::applyModelKnob(int index, float value)
{
    // Indices 6 and 7 are the two Model rows of kKnobs; moving those rows would break this test.
    if (index == 6)
        lowShelfKnob.configure(lowShelf(shelfDb(value), 250.0f, 4.0f));
    else
        highShelfKnob.configure(highShelf(shelfDb(value), 2500.0f, 1.75f));
}

void ampRectifierTwyl::runModelStage(float* x, unsigned n) noexcept
{
    lowShelfKnob.process(x, n);
    highShelfKnob.process(x, n);
}
