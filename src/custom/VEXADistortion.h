#pragma once

#include "custom/CustomFxBlock.h"
#include "custom/DistortionModel.h"
#include "engine/services/IVexaDistBlock.h"

#include <string>

// A custom pedal in the signal path: the amplifier block's twin over a pedal model.
class VEXADistortion : public CustomFxBlock<DistortionModel, IVexaDistBlock>
{
public:
    // The product identifier of pedal descriptors, by which the path recognises pedal blocks.
    static const std::wstring PRODUCT_ID;

    explicit VEXADistortion(const IFxDescriptor& descriptor);

    // A new block with the pedal named by descriptor.name() loaded, owned by the caller. The
    // pedal's load errors (DistortionModelExceptionType) pass on, with nothing left behind.
    static VEXADistortion* createVexaDist(const IFxDescriptor& descriptor);
    static void createVexaDistModelWithId(const std::wstring& id, VEXADistortion* block);

    std::string customBackgroundData() override;
};
