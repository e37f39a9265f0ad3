/*
 * Runs eight peaking filters in series over the block in place and then scales it by the output
 * gain, with one dB mapping shared by the designs and the texts so that both agree.
 */
#include "ampkit/tone/vexaPeaveyEQ.h"

#include "platform/VectorDSP.h"

namespace
{
constexpr auto kParameters = uniformParameters<9>({0.5f}); // every band and the output at 0 dB
constexpr float kHz[8] = {100.0f, 200.0f, 400.0f, 800.0f, 1600.0f, 2000.0f, 4000.0f, 6400.0f};

float bandDb(float v) noexcept
{
    return 30.0f * v - 15.0f;
}
} // namespace

vexaPeaveyEQ::vexaPeaveyEQ() : AmpModuleFx(kParameters)
{
    reapplyParameters();
}

void vexaPeaveyEQ::applyParameter(int index, float v)
{
    // Index 0 to 7 picks both the filter and its centre frequency.
    if (index < 8)
        bands[index].setPK(bandDb(v), kHz[index], 0.7f);
    else
        gain = dbToGain(bandDb(v));
}

std::wstring vexaPeaveyEQ::parameterText(int index)
{
    return formatText(L"%1.1fdB", bandDb(param(index)));
}

void vexaPeaveyEQ::processMono(float* y, int n) noexcept
{
    const auto len = static_cast<unsigned>(n);
    for (FiltBiQuad& band : bands)
        band.vDSP_process(y, y, len);
    vDSP_vsmul(y, 1, &gain, y, 1, len);
}
