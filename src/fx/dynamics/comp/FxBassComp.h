#pragma once

#include "fx/dynamics/comp/RackCompressor.h"

// "KELTO.BassComp": the rack compressor without its meter selector and meters.
class FxBassComp : public RackCompressor
{
public:
    FxBassComp() : RackCompressor(false) {}
};
