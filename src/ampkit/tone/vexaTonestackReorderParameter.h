#pragma once

#include "dsp/DecoratorFx.h"

#include <cstdint>
#include <string>

// "vexa.tonestack": owns a vexaTonestack and shows, after the type (outer index 0), only the
// parameters of the topology the type selects. Everything else is forwarded unchanged.
class vexaTonestackReorderParameter : public DSPLib::DecoratorFx
{
public:
    // Per topology row: the number of visible parameters after the type, then their inner
    // indexes (remaining places 0).
    static const uint32_t MappingTables[5][7];
    // Topology row of the type codes 0 .. 15.
    static const int32_t tonestackTypeToTopologyType[16];

    vexaTonestackReorderParameter();
    ~vexaTonestackReorderParameter() override = default; // the base deletes the owned module

    // Index 0 selects the row, then reaches the module unchanged. Outer indexes above the
    // row's count (which would land on the type) are ignored.
    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    std::wstring getParameterText(int index) override;
    int getNumParameters() override;

    // 0 for 0, else the row's inner index; -1 outside 0 .. count.
    int translatedIndexOfOriginalIndex(int index) const noexcept;
    int topologyRow() const noexcept { return row; }

private:
    int row = 0;
};
