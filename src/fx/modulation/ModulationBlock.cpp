#include "fx/modulation/ModulationBlock.h"

#include "dsp/OutputGuard.h"

#include <algorithm>

void ModulationBlock::finish(const IFxCommon::ProcessParam& p, int written) noexcept
{
    const int frames = std::max(0, p.iFrames);
    for (int c = 0; c < p.iChannels; ++c)
    {
        if (c < written)
            OutputGuard::clean(p.out[c], frames);
        else if (p.out[c] != p.in[c])
            std::copy(p.in[c], p.in[c] + frames, p.out[c]);
    }
}
