#pragma once

#include "engine/services/ICustomFxServices.h"
#include "engine/services/IPresetServices.h"

// Where the engine finds the services of the subsystems above it. Installed once at start-up
// (message thread) before the signal path is built; null restores the default.
class EngineServices
{
public:
    static void setPresetServices(IPresetServices* services);
    static IPresetServices& presetServices();
    static void setCustomFxServices(ICustomFxServices* services);
    static ICustomFxServices& customFxServices();
};
