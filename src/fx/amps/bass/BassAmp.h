#pragma once

#include "dsp/FiltOnePole.h"
#include "dsp/PowerSupply.h"
#include "fx/amps/AmpFilterBank.h"
#include "fx/amps/OrderedAmpModel.h"

#include <span>

// The end of every bass chain: the fixed post filters (block form), the output bank of eight
// filters run sample by sample in place of a cabinet, and the output gain; optionally the
// hard-knee sag ahead of them. The input and outer DC blockers (20 Hz) are members too.
struct BassTail
{
    std::span<const AmpFilterSpec> post;
    std::span<const AmpFilterSpec> bank;
    bool sag = false;
    float outputGain = 1.0f;
};

class BassAmp : public OrderedAmpModel
{
public:
    float outputGain() const noexcept { return tail.outputGain; }
    const AmpFilterBank& postFilters() const noexcept { return post; }
    const AmpFilterBank& outputBank() const noexcept { return bank; }
    const PowerSupply& powerSupply() const noexcept { return sag; }

protected:
    BassAmp(std::span<const AmpKnob> knobs, bool applyUnchanged, std::span<const int> startOrder,
            std::span<const int> rateOrder, const BassTail& tail);

    // The sag, post filters, output bank and both DC blockers at the current rate.
    void configureTail() noexcept;
    // Sag, post filters, output bank, beforeGain(), output gain.
    void finish(float* x, unsigned n) noexcept;
    // Runs after the output bank, before the output gain.
    virtual void beforeGain(float*, unsigned) noexcept {}

    FiltOnePole inputDc;
    FiltOnePole outerDc;

private:
    BassTail tail;
    PowerSupply sag;
    AmpFilterBank post;
    AmpFilterBank bank;
};
