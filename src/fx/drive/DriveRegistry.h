#pragma once

#include "dsp/FxRegistry.h"

// The registry rows of the drive and pedal-model effects.
void registerDriveFx(DSPLib::FactoryMap& map);
