#pragma once

#include "fx/amps/AmpFilter.h"
#include "fx/amps/GuitarAmp.h"

// "AC Boost": bass and treble on the "AC30TB" tone stack (its middle fixed at 0.5), a cut knob
// ("Presence") after the master, and a boost switch (knob 5, on at 1 only: the integer part of
// the value) that adds a low shelf after the preamp and picks one of two inter-stage high
// shelves, each with its own memory.
class ampAC30TB final : public GuitarAmp
{
public:
    ampAC30TB();

    bool boostOn() const noexcept { return boost == 1; }
    const AmpFilter& interStageShelf() const noexcept { return boostOn() ? boostShelf : plainShelf; }

private:
    void applyModelKnob(int, float value) override { boost = static_cast<int>(value); }
    void configureModel() override;
    void runModelStage(float* x, unsigned n) noexcept override;
    void runInterStage(float* w, unsigned m) noexcept override;

    AmpFilter boostLowShelf;
    AmpFilter boostShelf;
    AmpFilter plainShelf;
    int boost = 1;
};
