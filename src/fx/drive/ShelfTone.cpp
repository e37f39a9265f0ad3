/*
 * Turns a knob position into a shelf design and loads it into the running stage.
 */
#include "fx/drive/ShelfTone.h"

#include "fx/drive/PedalStages.h"

void ShelfTone::setKnob(float v) noexcept
{
    if (law.kind == Kind::High)
        design.setHS(gainDb(v), law.hz, 0.7f);
    else
        design.setLS(gainDb(v), law.hz, 0.7f);
    PedalStages::load(design, biquad);
}
