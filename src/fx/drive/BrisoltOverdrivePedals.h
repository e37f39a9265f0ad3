#pragma once

#include "fx/drive/BrisoltOverdrive.h"

// "KELTO.Page1Classic": drive taper type 1, curve gain 2, 500 Hz in, 1000 Hz out, tone knob;
// drive 0.6, tone 0.5, level 1.
class fxRMPage1Classic final : public BrisoltOverdrive
{
public:
    fxRMPage1Classic();
};

// "KELTO.Spitfire": drive taper type 3, curve gain 2, 200 Hz in, 3000 Hz out, no tone;
// drive 0.6, level 0.5.
class fxRMSpitfire final : public BrisoltOverdrive
{
public:
    fxRMSpitfire();
};

// "KELTO.Voodoo1": drive taper type 3, curve gain 1, 100 Hz in, 2500 Hz out, high shelf; drive
// 0.6, level 0.5, and the tone left at 0 (a -12 dB shelf).
class fxRMVoodoo1 final : public BrisoltOverdrive
{
public:
    fxRMVoodoo1();
};

// "KELTO.VoodooBlues": drive taper type 3, curve gain 1, 520 Hz in, 723 Hz out, low shelf;
// drive 0.6, tone 0.5, level 1.
class fxRMVoodooBlues final : public BrisoltOverdrive
{
public:
    fxRMVoodooBlues();
};
