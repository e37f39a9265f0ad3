#pragma once

#include "ampkit/preamp/PreampBase.h"

// "vexa.glassypreamp", 11 parameters: bright switch with boost, two tube types, one or two
// tube stages, drive balance, bass and treble.
class vexaPreampGlassy : public PreampBase
{
public:
    vexaPreampGlassy();

protected:
    void applyParameter(int index, float v) override;
    std::wstring parameterText(int index) override;
    void processMono(float* y, int n) noexcept override;

private:
    bool brightOn() const noexcept { return param(0) > 0.5f; }

    FiltBiQuad brightBoost, bass, treble;
};
