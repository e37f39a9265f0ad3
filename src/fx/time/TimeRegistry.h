#pragma once

#include "dsp/FxRegistry.h"

// The registry rows of the reverb and delay effects.
void registerTimeFx(DSPLib::FactoryMap& map);
