/*
 * Finds the custom-model interface behind a block, whether or not a MIDI decorator wraps it. The
 * kind is decided by the product id in the block's descriptor, and only then is the inner block
 * cast to the matching interface. The pointers returned are borrowed from the block.
 */
#include "engine/services/CustomModelBlocks.h"

#include "engine/block/CFxMidiDeco.h"
#include "engine/block/IFxDescriptor.h"
#include "engine/services/IVexaAmpBlock.h"
#include "engine/services/IVexaDistBlock.h"
#include "model/JsonInput.h"

namespace
{
CFx* innerOf(CFx* block)
{
    auto* deco = dynamic_cast<CFxMidiDeco*>(block);
    return deco != nullptr ? deco->getInner().get() : block;
}
} // namespace

CustomModelBlocks::Kind CustomModelBlocks::kindOf(CFx* block)
{
    const IFxDescriptor* d = block != nullptr ? block->descriptor() : nullptr;
    if (d == nullptr)
        return Kind::None;
    const std::wstring product = d->productId();
    if (product == L"VexaAmp")
        return Kind::Amp;
    return product == L"VexaDistortion" ? Kind::Pedal : Kind::None;
}

IVexaAmpBlock* CustomModelBlocks::ampOf(CFx* block)
{
    // Both tests must hold: a matching product id whose inner block lacks the interface still
    // gives null.
    return kindOf(block) == Kind::Amp ? dynamic_cast<IVexaAmpBlock*>(innerOf(block)) : nullptr;
}

IVexaDistBlock* CustomModelBlocks::pedalOf(CFx* block)
{
    return kindOf(block) == Kind::Pedal ? dynamic_cast<IVexaDistBlock*>(innerOf(block)) : nullptr;
}

ICustomModelBlock* CustomModelBlocks::modelOf(CFx* block)
{
    if (IVexaAmpBlock* amp = ampOf(block))
        return amp;
    return pedalOf(block);
}

std::string CustomModelBlocks::idOf(CFx* block, ICustomModelBlock& model)
{
    const Json::Value meta = model.getMetaData();
    // Only null metadata falls back to the block's name, and block must not be null then.
    return meta.isNull() ? block->name() : JsonInput::text(JsonInput::member(meta, "id"));
}
