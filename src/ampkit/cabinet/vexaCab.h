#pragma once

#include "ampkit/cabinet/CabVoicing.h"
#include "ampkit/common/AmpModuleFx.h"
#include "dsp/cabinet/CabSim.h"

// "vexa.cab": the speaker cabinet of a custom amplifier. Parameter 0 chooses no cabinet, a
// recorded response (played by CabSim) or an equaliser-only cabinet; then come microphone,
// distance blend, level and the microphone-position filters (CabVoicing). Mono: channel 0.
// Parameters: 0 cabinet code, 1 microphone, 2 level, 3 and 4 position, 5 distance.
class vexaCab : public AmpModuleFx
{
public:
    static constexpr int kNumParameters = 6;

    vexaCab();
    ~vexaCab() override;

    void onSampleRateChanged() override;
    // Keeps every state: the glides and filters run on across the power switch.
    void reset() override {}

    const CabSim& cabinet() const noexcept { return m_cab; }

protected:
    void applyParameter(int index, float value) override;
    std::wstring parameterText(int index) override { return FxCommon::getParameterText(index); }
    void processMono(float* y, int n) noexcept override;

private:
    CabSim m_cab;
    CabVoicing m_voicing;
};
