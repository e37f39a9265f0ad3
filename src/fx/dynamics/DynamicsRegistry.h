#pragma once

#include "dsp/FxRegistry.h"

// The registry rows of the dynamics, EQ, filter and mastering effects.
void registerDynamicsFx(DSPLib::FactoryMap& map);
