/*
 * Reworks the shared chain so that one switch changes the input filtering, tubes, inter-stage
 * filtering and tone stack. The spec drops the input and post filters, and runModelStage, first in
 * the order, filters the input instead. applyModelKnob stores the choice in mode, which both run
 * hooks read for each block.
 */
#include "fx/amps/guitar/ampEvhDrask.h"

#include "fx/amps/guitar/HighGainChains.h"

namespace
{
using S = AmpStage;

constexpr GuitarAmpSpec kEVHDrask = []
{
    GuitarAmpSpec s = evhChain();
    s.order = {S::Model,     S::Preamp, S::Tubes, S::OuterDc, S::Presence,
               S::ToneStack, S::Master, S::Sag,   S::Cabinet};
    s.input = {};
    s.preampTable = &gainEVH;
    s.flatToneWithoutTable = true;
    s.post = {};
    s.cabEntry = 20; // Marhshall_Greenbacks_SM7_OnAxis_Eleven
    s.cabTaps = 512;
    s.cabTapsScaled = true;
    return s;
}();

AmpFilterSpec highPassAt(bool on)
{
    return highPass(0.0f, on ? 194.0f : 104.0f, 0.7f);
}
} // namespace

ampEVHDrask::ampEVHDrask() : GuitarAmp(kEVHDrask)
{
    start();
}

void ampEVHDrask::configureModel()
{
    inputLowPass.configure(lowPass(0.0f, 1520.0f, 0.7f));
    inputShelf.configure(lowShelf(-6.0f, 320.0f, 2.0f));
    // Starts in the on state, as mode does.
    inputHighPass.configure(highPassAt(true));
    interStageShelf.configure(perSample(lowShelf(-8.5f, 2200.0f, 2.0f)), oversampling());
    setToneStackType(2); // "EVH3"; the switch, applied after the knobs, sets its own
}

void ampEVHDrask::applyModelKnob(int, float value)
{
    const bool on = value >= 0.5f;
    mode = on ? 1.0f : 0.0f;
    setTubes(on ? kEVHHighA : kEVHLowA, on ? kEVHHighB : kEVHLowB);
    setToneStackType(on ? 2 : 1);
    // One filter serves both positions, so its corner has to follow the switch.
    inputHighPass.configure(highPassAt(on));
}

void ampEVHDrask::runModelStage(float* x, unsigned n) noexcept
{
    if (mode != 0.0f)
    {
        inputLowPass.process(x, n);
        inputShelf.process(x, n);
    }
    inputHighPass.process(x, n);
}

void ampEVHDrask::runInterStage(float* w, unsigned m) noexcept
{
    // The base's inter-stage filters run only with the switch on; off, the shelf takes their
    // place.
    if (mode != 0.0f)
        runInterStageFilters(w, m);
    else
        interStageShelf.process(w, m);
}
