#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/LibCommon.h"

#include <string>

// Microphone colouring: up to three equaliser filters set by a microphone model, plus an
// off-axis low-pass in the fifth filter. It does not process: the owner runs the first
// getBiquadNum() filters in order, in place (FiltBiQuad::process).
class MicSim : public LibCommon
{
public:
    static constexpr unsigned numFilters = 5;

    MicSim() = default;

    // Redesigns at the current LibCommon::sampleRate for the stored type and axis.
    void onSampleRateChanged() override;
    // 0 "bypass", 1 "C 414B", 6 "SM57"; any other type is only recorded.
    void setType(unsigned type);
    void setAxis(unsigned axis);
    // Raw coefficients for each active filter i: b0[i], b1[i], b2[i], a1[i], a2[i].
    void setCoeffs(const float* b0, const float* b1, const float* b2, const float* a1, const float* a2);
    // Clamped to numFilters.
    void setBiquadNum(unsigned count);
    void setName(const std::wstring& text) { name = text; }
    const std::wstring& getName() const noexcept { return name; }

    unsigned getType() const noexcept { return type; }
    unsigned getAxis() const noexcept { return axis; }
    unsigned getBiquadNum() const noexcept { return activeCount; }
    FiltBiQuad& filter(unsigned i) noexcept { return filters[i]; }

private:
    unsigned type = 0; // bypass until the owner chooses
    unsigned axis = 0;
    FiltBiQuad filters[numFilters];
    unsigned activeCount = 0;
    std::wstring name;
};
