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
    OutputGuard::clean(p.out[0], p.iFrames);
}
