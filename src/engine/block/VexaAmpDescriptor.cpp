/*
 * Hands amplifier creation to the custom effects service, passing itself along.
 */
#include "engine/block/VexaAmpDescriptor.h"

#include "engine/services/EngineServices.h"

CFx* VexaAmpDescriptor::createFx() const
{
    return EngineServices::customFxServices().createVexaAmp(this);
}
