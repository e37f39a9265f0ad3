/*
 * Creates an amplifier block with its model loaded, and answers questions about the amplifier by
 * passing them to that model.
 */
#include "custom/VexaAmp.h"

#include "custom/BlockModel.h"
#include "custom/SigPathModel.h"
#include "engine/block/IFxDescriptor.h"
#include "model/Utf8Conversion.h"

#include <memory>

VexaAmp::VexaAmp(const IFxDescriptor& descriptor) : CustomFxBlock(descriptor) {}

VexaAmp* VexaAmp::createVexaAmp(const IFxDescriptor& descriptor)
{
    // The unique_ptr owns the block during the load, which may throw; release gives it up only
    // afterwards.
    auto block = std::make_unique<VexaAmp>(descriptor);
    createVexaAmpModelWithId(descriptor.name(), block.get());
    return block.release();
}

void VexaAmp::createVexaAmpModelWithId(const std::wstring& id, VexaAmp* block)
{
    block->customModel.loadWithId(wstrToUtf8(id));
}

bool VexaAmp::hadBlockOriginally(const std::string& id)
{
    return customModel.hadBlockOriginally(id);
}

std::string VexaAmp::mossHarborIconData()
{
    return customModel.mossHarborIconData();
}

ICustomModuleModel* VexaAmp::chainModelBlock(const std::string& id)
{
    // Null when the chain has no such block. The block remains the chain model's, so the caller
    // must not delete it.
    return customModel.sigPath()->block(id);
}
