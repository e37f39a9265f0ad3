#pragma once

#include "dsp/FxRegistry.h"

// The registry rows of the custom distortion-pedal stages.
void registerVexaDistFx(DSPLib::FactoryMap& map);
