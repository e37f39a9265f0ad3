#pragma once

#include "dsp/DelayBPM.h"
#include "fx/modulation/TremoloModel.h"

// Base of the tempo-synchronised tremolos (mix 0.6). Parameters: 0 depth (0 .. 2), 1 rate (a
// free rate, or with sync on the inverse of note value 1 - value at the effect's tempo), 2 sync
// (on from 0.5). Every parameter call writes a trace line to standard output, also the one by
// which the sync switch and a tempo change apply the rate again.
class SyncedTremolo : public TremoloModel
{
public:
    void setParameter(int index, float value) override;
    std::wstring getParameterText(int index) override;
    // A synchronised rate follows the new tempo; a free one stays.
    void onBpmChanged() override { setParameter(1, param(1)); }

    bool synced() const noexcept { return syncSwitch >= 0.5f; }

protected:
    // traceRate: each synchronised rate is written to standard output as well.
    explicit SyncedTremolo(bool traceRate);

    void applyParameter(int index, float value) override;
    // The unsynchronised rate law, Hz.
    virtual float freeRate(float value) const noexcept = 0;

private:
    DelayBPM notes;
    float syncSwitch = 0.0f;
    bool tracesRate;
};
