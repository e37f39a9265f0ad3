#pragma once

#include "ampkit/poweramp/PowerampBase.h"

// "vexa.metalpoweramp", 11 parameters: class A or AB, phase-inverter and power tubes,
// master, drive, bias, presence voicing and knob, low and high resonance.
class vexaPowerampMetal : public PowerampBase
{
public:
    vexaPowerampMetal();

protected:
    void applyParameter(int index, float v) override;
    std::wstring parameterText(int index) override;
};
