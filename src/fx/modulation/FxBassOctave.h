#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FxCommon.h"
#include "dsp/Taper.h"
#include "fx/modulation/OctaveDivider.h"

#include <string>

// "BassOctaveEBS": the octave divider with one octave down and a range filter on the octave,
// first channel only. Parameters: 0 direct level, 1 octave level, 2 range (a 150 Hz shelf below
// 0.5, a 3.5 kHz peak above; exactly 0.5 keeps the filter in force).
class FxBassOctave final : public FxCommon
{
public:
    FxBassOctave();

    void onSampleRateChanged() override;
    std::wstring getParameterText(int index) override;

    const OctaveDivider& divider() const noexcept { return octaves; }
    bool lowRangeInForce() const noexcept { return lowShelf; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    OctaveDivider octaves;
    Taper directLevel, octaveLevel;
    FiltBiQuad range;
    bool lowShelf = false;
};
