#pragma once

#include "fx/amps/AmpFilter.h"
#include "fx/amps/GuitarAmp.h"

// "EvhDrask": the "EVH" chain without post filters, with the greenback cabinet (its length
// following the rate). The voice switch (knob 6, on from 0.5 up) also picks the input filters
// (on: low-pass, low shelf and a 194 Hz high-pass; off: a 104 Hz high-pass alone), what runs
// between the tube stages (on: the two low-passes; off: a low shelf) and the tone stack (on:
// "EVH3", off: "JCM800"). A filter the switch leaves out keeps its memory.
class ampEVHDrask final : public GuitarAmp
{
public:
    ampEVHDrask();

    bool highVoice() const noexcept { return mode != 0.0f; }

private:
    void applyModelKnob(int, float value) override;
    void configureModel() override;
    void runModelStage(float* x, unsigned n) noexcept override;
    void runInterStage(float* w, unsigned m) noexcept override;

    AmpFilter inputLowPass;
    AmpFilter inputShelf;
    AmpFilter inputHighPass;
    AmpFilter interStageShelf;
    float mode = 1.0f; // 1: on, 0: off
};
