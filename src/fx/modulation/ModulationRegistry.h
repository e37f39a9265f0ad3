#pragma once

#include "dsp/FxRegistry.h"

// The registry rows of the modulation effects.
void registerModulationFx(DSPLib::FactoryMap& map);
