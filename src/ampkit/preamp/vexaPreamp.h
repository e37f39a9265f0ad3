#pragma once

#include "ampkit/preamp/PreampBase.h"

// "vexa.preamp": the full preamp, 24 parameters: switched pre- and post-equalisers, bright
// shelf, two tube types, tube stages, trim, low and high cut.
class vexaPreamp : public PreampBase
{
public:
    vexaPreamp();

    // Cut-off of the high-cut pair for parameter 17 (Hz, at the oversampled rate).
    static float highCutHz(float v) noexcept;

protected:
    void applyParameter(int index, float v) override;
    std::wstring parameterText(int index) override;
    void processMono(float* y, int n) noexcept override;

private:
    // Index 0 .. 5 of the equaliser: pre low shelf, peak, high shelf, post low shelf, peak, high shelf.
    void setEqualiser(int band, float v) noexcept;
    // The switched-on sections of bands first .. first + 2, into on; returns how many.
    size_t equalisersOn(int first, FiltBiQuad** on) noexcept;

    FiltBiQuad eq[6];
};
