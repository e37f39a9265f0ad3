#pragma once

#include "fx/amps/CleanAmp.h"

// "Deluxe57": a single-ended pair of tubes (quartic preamp tube, DC blocker, one power-tube
// curve) after the tone stack. "Channel" (knob 0) exactly 1 halves and low-passes the signal and
// takes the tone stack's middle from knob 3, exactly 0 from knob 2; any other value runs channel
// 0 and leaves the tone stack as it was.
class ampDeluxe57 final : public CleanAmp
{
public:
    ampDeluxe57();

private:
    void applyTone(int index, float v) override;
    void applySwitch(int index, float v) override;
};
