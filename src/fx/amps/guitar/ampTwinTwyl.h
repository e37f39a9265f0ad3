#pragma once

#include "fx/amps/CleanAmp.h"

// "TwinTwyl": "Twin" with a master (knob 4), its own bright shelves (knob 5) and post filters,
// and the tone stack's treble 0.1 above the "Treble" knob, at most 1.
class ampTwinTwyl final : public CleanAmp
{
public:
    ampTwinTwyl();

private:
    void applyTone(int index, float v) override;
};
