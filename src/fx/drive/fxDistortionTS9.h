#pragma once

#include "fx/drive/TS9TemplateDrive.h"

// "DistortionTS9": 720 Hz high-pass, 723 Hz low-pass, wet/dry mix. Parameters: 0 drive (taper
// type 1), 1 tone, 2 mix, 3 level (stored only; it has no effect on the sound).
class fxDistortionTS9 : public TS9TemplateDrive
{
public:
    fxDistortionTS9();
};

// Eight pedals built exactly like fxDistortionTS9 under identifiers of their own.
class fxVoodooAxe final : public fxDistortionTS9
{
};
class fxSpitfire final : public fxDistortionTS9
{
};
class fxVoodoo1 final : public fxDistortionTS9
{
};
class fxSpitfireX final : public fxDistortionTS9
{
};
class fxAxis final : public fxDistortionTS9
{
};
class fxOctavia final : public fxDistortionTS9
{
};
class fxVoodooBlues final : public fxDistortionTS9
{
};
class fxOctaviaVision final : public fxDistortionTS9
{
};
