#pragma once

#include "dsp/FxCommon.h"
#include "fx/modulation/FilteredChorusPair.h"

#include <array>

// "KELTO.ChorusStereo": two voices a side (left 22 and 24 ms, right 12 and 14 ms, the right
// oscillator at a tenth of the rate), treble shelf and bass peak on the wet, width 0.4, spread
// as the pans, half wet. Parameters: 0 treble, 1 bass, 2 depth, 3 spread, 4 rate.
class FxChorusStereo final : public FxCommon
{
public:
    FxChorusStereo();

    void onSampleRateChanged() override;
    void reset() override;
    void capability(FxCapability& c) override { c = AllChannels; }

    const ChorusSection& section(int s) const noexcept { return sections[s == 0 ? 0 : 1]; }
    const ChorusMixer& mixer() const noexcept { return output; }

protected:
    void applyParameter(int index, float value) override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    FilteredChorusPair pair;
    std::array<ChorusSection, 2>& sections = pair.sections;
    ChorusMixer& output = pair.output;
};
