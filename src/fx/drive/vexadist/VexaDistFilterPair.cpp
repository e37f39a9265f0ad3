/*
 * Keeps each cut-off in Hz and designs its one-pole from that, so prepare() can redo both without
 * the knob values.
 */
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

void VexaDistFilterPair::apply(int control, float value) noexcept
{
    // An index other than 0, 1 or 2 lands on the low-pass cut-off.
    if (control == 0)
        setHighPassOn(value);
    else if (control == 1)
        setHighPassCutoff(value);
    else if (control == 2)
        setLowPassOn(value);
    else
        setLowPassCutoff(value);
}

std::wstring VexaDistFilterPair::text(int control, float value) const
{
    // Shows the stored cut-off and ignores value, so apply() must run first for the text to follow
    // a knob change.
    if (control == 1)
        return VexaDist::hertzText(highHz);
    if (control == 3)
        return VexaDist::hertzText(lowHz);
    return VexaDist::onOffText(value);
}
