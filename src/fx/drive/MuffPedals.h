#pragma once

#include "fx/drive/MuffDrive.h"

// "GuitarMuff": 20 Hz in, the drive curve doubled (4.0096 at 1); volume 0.5, tone 0.5,
// sustain 0.6 (type 3).
class fxBigMuff final : public MuffDrive
{
public:
    fxBigMuff();
};

// "KELTO.HarmonixBigMuff": 100 Hz in, the Harmonix clipper; volume 0.5, tone 0.5, sustain 0.6.
class fxHarmonixBigMuff final : public MuffDrive
{
public:
    fxHarmonixBigMuff();
};

// "BassBigMuff": 250 Hz in, the drive curve (2.0048 at 1), a dry/wet mix instead of the
// volume; sustain 0.6 (type 1), tone 0.5, mix 0.5. No trace.
class fxBassBigMuff final : public MuffDrive
{
public:
    fxBassBigMuff();
};
