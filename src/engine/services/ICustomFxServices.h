#pragma once

#include <json/json.h>

#include <string>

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
    // A new block for the model named by the descriptor's name(), owned by the caller; null when
    // that model's folder does not load (the reason is logged).
    virtual CFx* createVexaAmp(const IFxDescriptor* descriptor) = 0;
    virtual CFx* createVexaDist(const IFxDescriptor* descriptor) = 0;
    // Whether the folder of the amplifier (pedal) `id` holds `fileName`. Callers pass only
    // identifiers that ProductHelper::isSafeName accepts.
    virtual bool isVexaAmpWithId(const std::string& id, const std::string& fileName) = 0;
    virtual bool isVexaDistWithId(const std::string& id, const std::string& fileName) = 0;
    // The sample rate (Hz) at which block models that make their module blocks later start
    // them; the engine sets it whenever its settings change.
    virtual void setInitSampleRate(float sampleRate) = 0;
};
