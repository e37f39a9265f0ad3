/*
 * Hands pedal creation to the custom effects service, passing itself along.
 */
#include "engine/block/VexaDistDescriptor.h"

#include "engine/services/EngineServices.h"

CFx* VexaDistDescriptor::createFx() const
{
    return EngineServices::customFxServices().createVexaDist(this);
}
