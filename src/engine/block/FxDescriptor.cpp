/*
 * Builds effect blocks from an identifier and finds their category through the manager, if one is
 * set.
 */
#include "engine/block/FxDescriptor.h"

#include "dsp/MultiChannelFx.h"
#include "engine/block/CFx.h"
#include "engine/block/FxDescriptorManager.h"
#include "model/Utf8Conversion.h"

#include <memory>

std::string FxDescriptor::baseIdentifier(const std::string& name)
{
    // "A!2" gives "A"; without "!" the whole name stays.
    return name.substr(0, name.find('!'));
}

CFx* FxDescriptor::createFx() const
{
    auto wrapper = std::make_unique<DSPLib::MultiChannelFx>(baseIdentifier(wstrToUtf8(id)));
    wrapper->setChannels(2);
    auto* block = new CFx(*this, wrapper.get());
    // Released only now, so a throwing constructor leaks nothing.
    wrapper.release();
    return block;
}

IFxCategory* FxDescriptor::category() const
{
    return manager != nullptr ? manager->getCategoryOf(this) : nullptr;
}
