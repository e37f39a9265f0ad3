#pragma once

#include "ampkit/preamp/PreampBase.h"

// "vexa.metalpreamp", 12 parameters: a fixed pre-equaliser, low-mid and presence before the
// tubes, tube stages 4 to 6 with the high-cut pair, bass, middle (with frequency) and treble.
class vexaPreampMetal : public PreampBase
{
public:
    vexaPreampMetal();

protected:
    void setMemberFilters() override;
    void applyParameter(int index, float v) override;
    std::wstring parameterText(int index) override;
    void processMono(float* y, int n) noexcept override;

private:
    static int stageSetting(float v) noexcept;

    FiltBiQuad fixedLow, fixedPeak, fixedHigh;
    FiltBiQuad lowMid, presence, bass, middle, treble;
    float middleDb = 0.0f;
    float middleHz = 500.0f;
};
