#pragma once

#include <json/json.h>

class CFx;
class IFxDescriptor;

// What the engine needs of the custom amplifiers and pedals. Their subsystem installs its
// implementation through EngineServices; until then there are none.
class ICustomFxServices
{
public:
    virtual ~ICustomFxServices() = default;
    // Arrays of identifier strings, in folder order; empty arrays when there are none.
    virtual Json::Value getAllVexaAmps() = 0;
    virtual Json::Value getAllVexaDist() = 0;
    // A new block for the model named by the descriptor's name(), owned by the caller; may throw
    // the subsystem's load errors.
    virtual CFx* createVexaAmp(const IFxDescriptor* descriptor) = 0;
    virtual CFx* createVexaDist(const IFxDescriptor* descriptor) = 0;
};
