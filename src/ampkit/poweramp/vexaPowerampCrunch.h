#pragma once

#include "ampkit/poweramp/PowerampBase.h"

// "vexa.crunchpoweramp", 13 parameters: power tube by thresholds, class A or AB, master,
// drive, bias, separate low and high resonance modes and depths, presence voicing and knob.
class vexaPowerampCrunch : public PowerampBase
{
public:
    vexaPowerampCrunch();

protected:
    void applyParameter(int index, float v) override;
    std::wstring parameterText(int index) override;

private:
    float lowScale = 4.5f;
    float highScale = 3.0f;
};
