#pragma once

#include "ampkit/common/AmpModuleFx.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/tonestack/Tonestack.h"

#include <string>

// The tone stack inside "vexa.tonestack" (see vexaTonestackReorderParameter): parameter 0
// selects one of the passive models (some with an extra peak) or the active four-band
// equaliser; 1 .. 3 are the passive knobs, 4 .. 11 the bands' gains and frequencies.
class vexaTonestack : public AmpModuleFx
{
public:
    vexaTonestack();

    // Keeps the selected model and every setting: the passive table is taken again for the new
    // rate and the filters are redesigned (parameter 0 is not decoded again).
    void onSampleRateChanged() override;

    // The tone-stack database entry of the passive model.
    int passiveType() const noexcept { return passive.getType(); }
    bool isActive() const noexcept { return mode == 1; }
    bool hasExtraPeak() const noexcept { return extraPeakOn == 1; }
    float extraPeakHz() const noexcept { return extraHz; }
    float extraPeakDb() const noexcept { return extraDb; }
    const Tonestack& passiveModel() const noexcept { return passive; }
    float bandTargetDb(int b) const noexcept { return targetsDb[b]; }

protected:
    void applyParameter(int index, float v) override;
    std::wstring parameterText(int index) override;
    void processMono(float* y, int n) noexcept override;

private:
    void selectType(float v);
    void setKnobs();
    void setKnob(int index, float v);
    void setExtraPeak(float db, float hz) noexcept;
    static float bandHz(int band, float v) noexcept;

    FiltBiQuad bands[4];
    FiltBiQuad extraPeak;
    float targetsDb[4] = {};
    int mode = 0;        // 0 passive tone stack, 1 active equaliser
    int extraPeakOn = 0; // 1 when the passive model has an extra peak
    Tonestack passive;
    float extraDb = 0.0f, extraHz = 700.0f; // the extra peak's last design
};
