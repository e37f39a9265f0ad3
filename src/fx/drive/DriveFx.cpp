/*
 * Runs one-channel blocks through the render functions the models supply, then cleans the output
 * unless the model reports that it has already done so. Parameters are defined in the constructor
 * but applied only from start(), after the rate set-up, because the hooks are pure virtual here
 * and cannot be reached until a derived constructor runs.
 */
#include "fx/drive/DriveFx.h"

#include "dsp/OutputGuard.h"

DriveFx::DriveFx(std::span<const FxParameterSpec> parameters, RepeatedValues repeats)
{
    defineParameters(parameters, repeats);
}

void DriveFx::start(std::initializer_list<int> order)
{
    onSampleRateChanged();
    reapplyParameters(order);
}

void DriveFx::onSampleRateChanged()
{
    prepareRate();
    reapplyParameters();
}

void DriveFx::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iFrames <= 0)
        return;
    render(p.in[0], p.out[0], static_cast<unsigned>(p.iFrames));
    if (!rendersGuarded())
        OutputGuard::clean(p.out[0], p.iFrames);
}

void DriveFx::renderTwin(DriveFx& twin, const float* in, float* out, const float* twinIn, float* twinOut,
                         unsigned n) noexcept
{
    render(in, out, n);
    twin.render(twinIn, twinOut, n);
}

void DriveFx::processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                               const IFxCommon::ProcessParam& theirs) noexcept
{
    if (mine.iFrames <= 0)
        return;
    // Both chains render mine.iFrames frames, so the two blocks must have equal length.
    renderTwin(static_cast<DriveFx&>(twin), mine.in[0], mine.out[0], theirs.in[0], theirs.out[0],
               static_cast<unsigned>(mine.iFrames));
    if (rendersGuarded())
        return;
    OutputGuard::clean(mine.out[0], mine.iFrames);
    OutputGuard::clean(theirs.out[0], theirs.iFrames);
}
