#pragma once

#include "fx/amps/GuitarAmp.h"

// "ENGLVorn": the "ENGL" chain with the "JCM800" tone stack and a voice switch (knob 6, on
// above 0.5 only) that sets the input shelf, the two inter-stage low-passes and both tube
// stages.
class ampENGLVorn final : public GuitarAmp
{
public:
    ampENGLVorn();

private:
    void applyModelKnob(int, float value) override;
};
