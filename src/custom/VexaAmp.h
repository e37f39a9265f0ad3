#pragma once

#include "custom/AmpModel.h"
#include "custom/CustomFxBlock.h"
#include "engine/services/IVexaAmpBlock.h"

#include <string>

// A custom amplifier in the signal path: one effect block running the amplifier's own chain of
// configurable preamp, tone stack, power amp and cabinet or impulse-response modules. Made by
// the amplifier's descriptor, inactive, its model loaded once for the descriptor's identifier.
class VexaAmp : public CustomFxBlock<AmpModel, IVexaAmpBlock>
{
public:
    explicit VexaAmp(const IFxDescriptor& descriptor);

    // A new block with the amplifier named by descriptor.name() loaded, owned by the caller. The
    // amplifier's load errors (AmpModelExceptionType) pass on, with nothing left behind.
    static VexaAmp* createVexaAmp(const IFxDescriptor& descriptor);
    static void createVexaAmpModelWithId(const std::wstring& id, VexaAmp* block);

    cv::vexa::ISigPath& moduleChain() override { return chain; }
    bool hadBlockOriginally(const std::string& id) override;
    std::string mossHarborIconData() override;
    ICustomModuleModel* chainModelBlock(const std::string& id) override;
};
