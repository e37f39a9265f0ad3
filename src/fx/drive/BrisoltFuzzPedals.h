#pragma once

#include "fx/drive/BrisoltFuzz.h"

// "KELTO.Axis": 20 Hz in, fuzz knob, 1000 Hz out; fuzz 0.6, volume 0.6.
class fxRMAxis final : public BrisoltFuzz
{
public:
    fxRMAxis();
};

// "KELTO.Octavia": 500 Hz in, drive taper, 3000 Hz out; drive 0.6, volume 0.6.
class fxRMOctavia final : public BrisoltFuzz
{
public:
    fxRMOctavia();
};

// "KELTO.OctaviaClassic": as "KELTO.Octavia" with a 1500 Hz high shelf before the volume;
// drive 0.75, tone 0.5, volume 0.6.
class fxRMOctaviaClassic final : public BrisoltFuzz
{
public:
    fxRMOctaviaClassic();
};

// "KELTO.VoodooAxe": as "KELTO.Axis" with an 800 Hz low shelf after the volume; fuzz 0.6,
// tone 0.5, volume 0.6.
class fxRMVoodooAxe final : public BrisoltFuzz
{
public:
    fxRMVoodooAxe();
};
