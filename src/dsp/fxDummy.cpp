#include "dsp/fxDummy.h"

#include <cstring>

void fxDummy::setParameter(int index, float value)
{
    if (index >= 0 && index < kNumParameters)
        params[index] = value;
}

float fxDummy::getParameter(int index)
{
    return index >= 0 && index < kNumParameters ? params[index] : 0.0f;
}

void fxDummy::process(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iFrames <= 0)
        return;
    for (int c = p.iChannels - 1; c >= 0; --c)
        if (p.in[c] != p.out[c])
            std::memmove(p.out[c], p.in[c], static_cast<size_t>(p.iFrames) * sizeof(float));
}
