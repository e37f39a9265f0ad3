/*
 * Turns two knobs into the phaser's sweep settings and runs the stereo sweep with a sine shape.
 */
#include "fx/modulation/FxOrangePhaser.h"

#include "dsp/Taper.h"
#include "fx/modulation/PhaserLaws.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.3f}};
} // namespace

FxOrangePhaser::FxOrangePhaser()
{
    defineParameters(kParameters);
    sweepSettings.feedback = 0.6f;
    reapplyParameters();
}

void FxOrangePhaser::applyParameter(int index, float value)
{
    if (index == 0)
    {
        // A local taper serves as a curve only: its target is read at once, so no smoothing state
        // is kept.
        Taper law;
        law.setType(4);
        law.setKnob(value);
        sweepSettings.depth = PhaserLaws::depth(law.getTarget());
    }
    else
        sweepSettings.rate = PhaserLaws::rate(value);
}

void FxOrangePhaser::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    runStereo(p, sineShape);
}
