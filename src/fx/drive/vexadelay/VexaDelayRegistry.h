#pragma once

#include "dsp/FxRegistry.h"

// The registry rows of the two delay engines of the pedal line.
void registerVexaDelayFx(DSPLib::FactoryMap& map);
