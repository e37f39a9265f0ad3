#pragma once

#include "fx/drive/TS9TemplateDrive.h"

// "DistortionDrask": 720 Hz high-pass, 1723 Hz low-pass, output level. Parameters: 0 level
// (audio taper), 1 tone, 2 drive (taper type 1).
class fxDistortionDrask final : public TS9TemplateDrive
{
public:
    fxDistortionDrask();
};
