#include "CustomModelFixtures.h"

#include "dsp/MultiChannelFx.h"
#include "engine/block/IFxDescriptor.h"
#include "model/CVValue.h"
#include "model/Utf8Conversion.h"

#include <algorithm>
#include <cstring>

namespace vexa::test
{
IFxCommon* fakeCustomEffect()
{
    // Every call makes a new wrapper and hands it to the caller, so two fake blocks do not share
    // effect state.
    auto* wrapper = new DSPLib::MultiChannelFx("KELTO.Volume");
    wrapper->setChannels(2);
    return wrapper;
}

FixtureModel::FixtureModel(std::vector<std::string> list) : names(std::move(list))
{
    // The names are already stored here, because defaults() builds its map from them.
    init();
}

CVPropertyMap FixtureModel::defaults()
{
    CVPropertyMap values;
    for (const std::string& name : names)
        values[name] = name == "gain" || name == "knob" ? __CVValue__(0.5f) : __CVValue__(std::string());
    return values;
}

Json::Value FixtureModel::serializeToJson() const
{
    return serializeJsonProperties(names);
}

FakeModule::FakeModule(std::string identifier, int params)
    : id(std::move(identifier)), values(static_cast<std::size_t>(params), 0.25f)
{
}

void FakeModule::setParam(int i, float v)
{
    // With the default three parameters, a write to index 3 is dropped and reading it gives 0.
    if (i >= 0 && i < paramCount())
        values[static_cast<size_t>(i)] = v;
}

float FakeModule::paramValue(int i)
{
    return i >= 0 && i < paramCount() ? values[static_cast<size_t>(i)] : 0.0f;
}

cv::vexa::IBlock* FakeModuleChain::getBlock(int i)
{
    return i >= 0 && i < blockCount() ? modules[static_cast<size_t>(i)].get() : nullptr;
}

FakeModule* FakeModuleChain::module(const std::string& id)
{
    for (auto& m : modules)
        if (m->id == id)
            return m.get();
    return nullptr;
}

void FakeModuleModel::binaryDataOfIndex(int, void* dst, unsigned size, int)
{
    // Copies the smaller of the two sizes; any rest of dst keeps its old content.
    std::memcpy(dst, bytes.data(), std::min<size_t>(size, bytes.size()));
}

std::shared_ptr<CVVariant> FakeModuleModel::property(const std::string& name)
{
    auto found = properties.find(name);
    return found != properties.end() ? found->second : nullptr;
}

FakeVexaAmp::FakeVexaAmp(const IFxDescriptor& d) : FakeCustomBlock(d)
{
    for (const char* id :
         {"vexa.preamp", "vexa.tonestack", "vexa.poweramp", "vexa.cab", "vexa.IRLoader", "vexa.eq"})
        chain.modules.push_back(std::make_unique<FakeModule>(id));
    modelData.set("ampId", __CVValue__(wstrToUtf8(d.name())));
}

ICustomModuleModel* FakeVexaAmp::chainModelBlock(const std::string& id)
{
    if (id != "vexa.IRLoader")
        return nullptr;
    // A block set by the test wins over irModel; with neither set the result is null.
    return chainBlock != nullptr ? chainBlock : irModel.get();
}

} // namespace vexa::test
