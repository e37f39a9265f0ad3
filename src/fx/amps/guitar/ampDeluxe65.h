#pragma once

#include "fx/amps/AmpKnobTableDef.h"
#include "fx/amps/CleanAmp.h"

// "Deluxe65": a DC blocker, then the bright switch (knob 3, on above 0.5) picks one of two high
// shelves; the tone stack takes the stored "PreampVol" as its middle whenever "Treble" or
// "Bass" is applied.
class ampDeluxe65 final : public CleanAmp
{
public:
    ampDeluxe65();

    // The "PreampVol" table of this model: twin65Vol with a row 4 of its own.
    static const AmpKnobTableDef twin65Vol;

private:
    void applyTone(int index, float v) override;
};
