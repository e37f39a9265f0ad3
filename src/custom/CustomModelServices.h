#pragma once

#include "engine/services/ICustomFxServices.h"

// What the engine reaches of the custom amplifiers and pedals. A model that does not load makes
// no block (logged) rather than an exception. Installed once at start-up,
// before the engine is made, with install().
class CustomModelServices final : public ICustomFxServices
{
public:
    static void install();

    Json::Value getAllVexaAmps() override;
    Json::Value getAllVexaDist() override;
    CFx* createVexaAmp(const IFxDescriptor* descriptor) override;
    CFx* createVexaDist(const IFxDescriptor* descriptor) override;
    bool isVexaAmpWithId(const std::string& id, const std::string& fileName) override;
    bool isVexaDistWithId(const std::string& id, const std::string& fileName) override;
    void setInitSampleRate(float sampleRate) override;

private:
    static void logRefusal(const char* kind, const IFxDescriptor* descriptor, int reason);
};
