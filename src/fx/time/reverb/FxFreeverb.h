#pragma once

#include "fx/time/reverb/FreeverbFamily.h"

// "FreeVerb": parameters 0 mix, 1 low-pass (500 to 8000 Hz), 2 room size within the type's
// range, 3 type: int(10 x) 3 plate, 4 hall, 6 chamber, 7 room; any other value keeps the
// running type. A value equal to the stored one is ignored.
class FxFreeverb : public FreeverbFamily
{
public:
    FxFreeverb();

    std::wstring getParameterText(int index) override;
    void onSampleRateChanged() override;

protected:
    void applyParameter(int index, float value) noexcept override;
};
