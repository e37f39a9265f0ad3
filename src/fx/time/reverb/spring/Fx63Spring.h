#pragma once

#include "dsp/FxCommon.h"
#include "fx/time/reverb/spring/springrevb.h"

// "KELTO.63Spring": one spring tank with a fixed voicing, played through three parameters
// (0 tank level, 1 mix, 2 tone). One instance takes both channels: their mono sum feeds the
// tank and the same wet signal is added to each dry channel.
class Fx63Spring : public FxCommon
{
public:
    Fx63Spring();

    void capability(FxCapability& c) override { c = AllChannels; }
    // Empties the tank and every filter memory.
    void reset() override;
    // The tank re-made for the new rate with the voicing and the user's settings.
    void onSampleRateChanged() override;

    const springrevb& engine() const noexcept { return m_engine; }

protected:
    void applyParameter(int index, float value) noexcept override;
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;

private:
    void applyVoicing() noexcept;

    springrevb m_engine;
};
