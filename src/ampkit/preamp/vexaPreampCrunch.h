#pragma once

#include "ampkit/preamp/PreampBase.h"

// "vexa.crunchpreamp", 17 parameters: switchable high-pass, two averaged gain knobs, a diode
// stage that can replace tube 2, and switched depth and mid-scoop filters.
class vexaPreampCrunch : public PreampBase
{
public:
    vexaPreampCrunch();

    const GainKnob& secondKnob() const noexcept { return trebelKnob.gainKnob(); }

protected:
    void setMemberFilters() override;
    void applyParameter(int index, float v) override;
    std::wstring parameterText(int index) override;
    void processMono(float* y, int n) noexcept override;

private:
    bool diodeOn() const noexcept { return param(10) >= 0.5f; }
    void mixKnobs(float* y, unsigned n) noexcept;

    TabledGainKnob trebelKnob{AmpKnobTables::gainTrebel};
    AudioNonLinearCurve diode;
    FiltBiQuad highPass, fixedLowShelf, depth, midScoop;
};
