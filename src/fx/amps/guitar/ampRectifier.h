#pragma once

#include "fx/amps/AmpFilter.h"
#include "fx/amps/GuitarAmp.h"

// "Rectifier": its own tube curves, no outer DC blocker and no output gain; knob 6 below 0.5
// adds a treble-cut shelf after the post filters.
class ampRectifier final : public GuitarAmp
{
public:
    ampRectifier();

    bool trebleCutRuns() const noexcept { return trebleCut; }

private:
    void applyModelKnob(int, float value) override { trebleCut = value < 0.5f; }
    void configureModel() override;
    void runModelStage(float* x, unsigned n) noexcept override;

    AmpFilter trebleCutShelf;
    bool trebleCut = false;
};
