/*
 * Adapts the shared Rectifier chain by giving it another stage order and a switchable shelf in the
 * Model stage.
 */
#include "fx/amps/guitar/ampRectifier.h"

#include "fx/amps/guitar/HighGainChains.h"

namespace
{
using S = AmpStage;

constexpr AmpKnob kKnobs[] = {
    {L"Master", 0.7f, AmpRole::Master}, {L"Presence", 0.6f, AmpRole::Presence},
    {L"Bass", 0.6f, AmpRole::Bass},     {L"Middle", 0.2f, AmpRole::Middle},
    {L"Treble", 0.7f, AmpRole::Treble}, {L"PreampVol", 0.6f, AmpRole::PreampVol},
    {nullptr, 1.0f, AmpRole::Model},
};

// The lambda runs at compile time: it takes a copy of the shared chain and replaces the order
// alone, so other edits to rectifierChain() carry over.
constexpr GuitarAmpSpec kRectifier = []
{
    GuitarAmpSpec s = rectifierChain(kKnobs);
    s.order = {S::Input,  S::Preamp, S::Tubes, S::Presence, S::ToneStack,
               S::Master, S::Sag,    S::Post,  S::Model,    S::Cabinet};
    return s;
}();
} // namespace

ampRectifier::ampRectifier() : GuitarAmp(kRectifier)
{
    start();
}

void ampRectifier::configureModel()
{
    // Configured even while the cut is off, so the knob has just a flag to flip.
    trebleCutShelf.configure(highShelf(-5.25f, 2270.0f, 2.0f));
}

void ampRectifier::runModelStage(float* x, unsigned n) noexcept
{
    if (trebleCut)
        trebleCutShelf.process(x, n);
}
