#include "fx/modulation/VoicingEqualiser.h"

void VoicingEqualiser::design() noexcept
{
    for (auto& f : filters)
    {
        f[0].setHP(0.0f, 80.0f, 1.24f);
        f[1].setPK(-4.05f, 251.0f, 1.0f);
        f[2].setPK(1.92f, 774.0f, 0.38f);
        f[3].setPK(-2.69f, 1600.0f, 1.0f);
    }
}

void VoicingEqualiser::process(int channel, float* x, int n) noexcept
{
    for (FiltBiQuad& f : filters[static_cast<size_t>(channel)])
        f.vDSP_process(x, x, static_cast<unsigned>(n));
}
