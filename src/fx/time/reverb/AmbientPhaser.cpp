/*
 * Clears the phaser's stages and runs its plain, unfused form.
 */
#include "fx/time/reverb/AmbientPhaser.h"

void AmbientPhaser::clear() noexcept
{
    for (Stage& s : stages)
        s = Stage{};
}

void AmbientPhaser::process(float* x, int n) noexcept
{
    run<false>(x, n);
}
