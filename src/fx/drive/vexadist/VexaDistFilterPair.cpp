#include "fx/drive/vexadist/VexaDistFilterPair.h"

#include "fx/drive/vexadist/VexaDistControls.h"

VexaDistFilterPair::VexaDistFilterPair() noexcept
{
    prepare();
}

void VexaDistFilterPair::setHighPassCutoff(float v) noexcept
{
    highHz = VexaDist::highPassCutoff(v, highHz);
    highPass.design(highHz);
}

void VexaDistFilterPair::setLowPassCutoff(float v) noexcept
{
    lowHz = VexaDist::lowPassCutoff(v, lowHz);
    lowPass.design(lowHz);
}

void VexaDistFilterPair::prepare() noexcept
{
    highPass.design(highHz);
    lowPass.design(lowHz);
}
