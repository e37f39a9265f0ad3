#pragma once

#include "ampkit/poweramp/PowerampBase.h"

// "vexa.glassypoweramp", 10 parameters: power tube, three topologies, master, drive, bias,
// presence knob and voicing, one resonance depth; the phase inverter keeps pre-gain 1.
class vexaPowerampGlassy : public PowerampBase
{
public:
    vexaPowerampGlassy();

protected:
    void applyParameter(int index, float v) override;
    std::wstring parameterText(int index) override;

private:
    static Topology settingsOf(float v) noexcept;
    // The path changes at 0.6, inside the split-load settings.
    static bool pushPullOf(float v) noexcept { return !(v < 0.6f); }
};
