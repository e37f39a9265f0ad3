#pragma once

#include "fx/drive/TS9TemplateDrive.h"

// "OverdriveVorn": 250 Hz high-pass, 1750 Hz low-pass, wet/dry mix. Parameters: 0 drive (taper
// type 1), 1 tone, 2 mix.
class fxOverdriveVorn final : public TS9TemplateDrive
{
public:
    fxOverdriveVorn();
};
