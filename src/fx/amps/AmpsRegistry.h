#pragma once

#include "dsp/FxRegistry.h"

// The registry rows of the fixed amplifier models.
void registerAmpsFx(DSPLib::FactoryMap& map);
