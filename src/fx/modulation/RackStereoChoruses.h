#pragma once

#include "fx/modulation/RackStereoChorus.h"

// "KELTO.StereoChorusRack".
class FxStereoChorusRack final : public RackStereoChorus
{
};

// "KELTO.BassStereoChorus": the same processing, parameters and texts.
class FxBassStereoChorus final : public RackStereoChorus
{
};
