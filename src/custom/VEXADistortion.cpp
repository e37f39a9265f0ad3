/*
 * Builds a pedal block in a fixed order: construct it, load its model under the descriptor's name,
 * then hand it over.
 */
#include "custom/VEXADistortion.h"

#include "engine/block/IFxDescriptor.h"
#include "model/Utf8Conversion.h"

#include <memory>

const std::wstring VEXADistortion::PRODUCT_ID = L"VexaDistortion";

VEXADistortion::VEXADistortion(const IFxDescriptor& descriptor) : CustomFxBlock(descriptor) {}

VEXADistortion* VEXADistortion::createVexaDist(const IFxDescriptor& descriptor)
{
    // Held by a unique_ptr until the load succeeds, so an exception from it destroys the block
    // instead of leaking it.
    auto block = std::make_unique<VEXADistortion>(descriptor);
    createVexaDistModelWithId(descriptor.name(), block.get());
    return block.release();
}

void VEXADistortion::createVexaDistModelWithId(const std::wstring& id, VEXADistortion* block)
{
    block->customModel.loadWithId(wstrToUtf8(id));
}

std::string VEXADistortion::customBackgroundData()
{
    return customModel.customBackgroundData();
}
