// "Gear.cfg" as the program finds it at start: plain or enciphered (the first byte's low bit),
// sorted into the categories of the registry's descriptors and read for the list of amplifiers.
#include "EngineTestSupport.h"
#include "FuzzEnvironment.h"

#include "dsp/FxRegistry.h"
#include "engine/block/FxDescriptor.h"
#include "engine/block/FxDescriptorManager.h"
#include "engine/services/GearConfigFile.h"
#include "model/Utf8Conversion.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
// Made once: descriptors live as long as the process.
const std::vector<IFxDescriptor*>& registryDescriptors()
{
    static const std::vector<IFxDescriptor*> all = []
    {
        std::vector<IFxDescriptor*> made;
        for (const std::string& id : DSPLib::GetFxIds())
            made.push_back(new FxDescriptor(utf8toWStr(id)));
        return made;
    }();
    return all;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vexa::fuzz::setUp();
    static const std::string path = GearConfigFile::path();
    if (size == 0)
        return 0;
    const std::string text = vexa::fuzz::text(data + 1, size - 1);
    vexa::fuzz::writeFile(path, (data[0] & 1) != 0 ? vexa::test::enciphered(text) : text);
    FxDescriptorManager manager;
    for (IFxDescriptor* d : registryDescriptors())
        manager.AddDescriptor(d);
    manager.extendDescriptor(GearConfigFile::readText().c_str());
    for (IFxDescriptor* d : registryDescriptors())
        manager.getCategoryOf(d);
    GearConfigFile::ampIdentifiers(GearConfigFile::readText());
    return 0;
}
