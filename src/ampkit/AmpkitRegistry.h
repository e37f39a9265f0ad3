#pragma once

#include "dsp/FxRegistry.h"

// The registry rows of the configurable amplifier modules.
void registerAmpkitFx(DSPLib::FactoryMap& map);
