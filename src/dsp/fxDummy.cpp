#include "dsp/fxDummy.h"

#include <cfloat>
#include <cstring>

namespace
{
// The values mean nothing here, so any finite one is kept as given.
constexpr auto kParameters = uniformParameters<fxDummy::kNumParameters>({0.0f, -FLT_MAX, FLT_MAX});
} // namespace

fxDummy::fxDummy()
{
    defineParameters(kParameters);
}

void fxDummy::process(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iFrames <= 0)
        return;
    for (int c = p.iChannels - 1; c >= 0; --c)
        if (p.in[c] != p.out[c])
            std::memmove(p.out[c], p.in[c], static_cast<size_t>(p.iFrames) * sizeof(float));
}
