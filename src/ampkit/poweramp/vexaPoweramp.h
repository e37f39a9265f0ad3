#pragma once

#include "ampkit/poweramp/PowerampBase.h"

// "vexa.poweramp", 15 parameters: four topologies, master, phase-inverter and power tubes,
// drive, trims, bias, presence voicing and knob, resonance mode and depth.
class vexaPoweramp : public PowerampBase
{
public:
    vexaPoweramp();

protected:
    void applyParameter(int index, float v) override;
    std::wstring parameterText(int index) override;

private:
    static Topology settingsOf(float v) noexcept;
    static bool pushPullOf(float v) noexcept { return !(v < 0.5f); }

    float lowScale = 6.0f;
    float highScale = 2.0f;
};
