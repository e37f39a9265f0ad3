#pragma once

#include "dsp/FxCommon.h"
#include "dsp/Taper.h"
#include "fx/modulation/OctaveDivider.h"

// "Octave": the octave divider with one and two octaves down, a low-passed sub copy of the input
// and the direct signal, first channel only. Parameters: 0 octave-2 level, 1 direct level,
// 2 octave-1 level.
class FxOctave final : public FxCommon
{
public:
    FxOctave();

    void onSampleRateChanged() override;

    const OctaveDivider& divider() const noexcept { return octaves; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    OctaveDivider octaves;
    Taper directLevel, octaveOneLevel, octaveTwoLevel;
};
