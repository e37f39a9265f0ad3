/*
 * Ends an effect's block: cleans the output channels it wrote and copies input to output on the
 * rest.
 */
#include "fx/modulation/ModulationBlock.h"

#include <algorithm>

namespace
{
void passOnFrom(const IFxCommon::ProcessParam& p, int first, int frames) noexcept
{
    // Equal pointers mean an in-place channel that already holds its input; std::copy must not
    // write to the start of its own source range.
    for (int c = first; c < p.iChannels; ++c)
        if (p.out[c] != p.in[c])
            std::copy(p.in[c], p.in[c] + frames, p.out[c]);
}
} // namespace

void ModulationBlock::finish(const IFxCommon::ProcessParam& p, int written) noexcept
{
    const int frames = std::max(0, p.iFrames);
    // Bounded by the channel count, so a caller passing 2 for a mono block does not reach a second
    // channel.
    const int cleaned = std::clamp(written, 0, std::max(0, p.iChannels));
    for (int c = 0; c < cleaned; ++c)
        OutputGuard::clean(p.out[c], frames);
    passOnFrom(p, cleaned, frames);
}

void ModulationBlock::finish(const IFxCommon::ProcessParam& p, OutputGuard& guard) noexcept
{
    const int frames = std::max(0, p.iFrames);
    if (p.iChannels < 1)
        return;
    guard.finish(p.out[0], frames);
    passOnFrom(p, 1, frames);
}
