#pragma once

#include "fx/amps/AmpFilter.h"
#include "fx/amps/GuitarAmp.h"

// "Hiwatt103": after the preamp the "Bright" switch picks one of two filters, each with its own
// memory; the signal is tripled after the outer DC blocker and has no output gain.
class ampHiwatt103 final : public GuitarAmp
{
public:
    ampHiwatt103();

    // The filter that runs after the preamp (the shelf with "Bright" on, else the low-pass).
    const AmpFilter& brightFilter() const noexcept { return bright ? brightShelf : darkLowPass; }

private:
    void applySwitch(AmpRole, bool upper) override { bright = upper; }
    void configureModel() override;
    void runModelStage(float* x, unsigned n) noexcept override;

    AmpFilter brightShelf;
    AmpFilter darkLowPass;
    bool bright = false;
};
