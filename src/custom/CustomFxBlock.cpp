/*
 * Joins a model to the engine chain it controls and presents the two as one effect block. Sound
 * goes through Process straight to the chain, while parameter, text and icon calls go to the
 * model, whose chain model is bound to that same chain in the constructor. Sample rate and channel
 * changes pass through setSystemParam, which keeps the chain's record and its blocks in step.
 */
#include "custom/CustomFxBlock.h"

#include "custom/AmpModel.h"
#include "custom/BlockModel.h"
#include "custom/DistortionModel.h"
#include "custom/SigPathModel.h"
#include "engine/services/IVexaAmpBlock.h"
#include "engine/services/IVexaDistBlock.h"
#include "model/CVValue.h"
#include "model/JsonInput.h"
#include "model/ScopeLock.h"
#include "model/Utf8Conversion.h"

#include <cmath>

template <class Model, class Interface>
CustomFxBlock<Model, Interface>::CustomFxBlock(const IFxDescriptor& descriptor) : CFx(descriptor, nullptr)
{
    // Until the enclosing group hands down its settings, the chain runs at the rate the engine
    // last gave the block models, on two channels.
    chain.systemParam.sampleRate = static_cast<int>(BlockModel::_initSampleRate.load());
    chain.systemParam.channels = 2;
    // Comes before the binding, since sigPath() gives null while the model has no such property.
    customModel.init();
    customModel.sigPath()->setCore(&chain);
}

template <class Model, class Interface> CustomFxBlock<Model, Interface>::~CustomFxBlock()
{
    // Deactivating has to come before the wait: in the other order a new audio block could start
    // after it. The members then go in reverse order of declaration, so the model is destroyed
    // while its chain still exists.
    chain.Deactivate();
    {
        ScopeLock wait(chain.lock); // the block in progress, if any, ends first
    }
}

template <class Model, class Interface>
bool CustomFxBlock<Model, Interface>::Process(ProcessParam* p) noexcept
{
    // The block's own switch is asked first, so a block that is off does not take the chain's
    // lock.
    if (!IsActive())
        return false;
    return chain.Process(p);
}

template <class Model, class Interface>
void CustomFxBlock<Model, Interface>::onSystemParamChanged(const SystemParam& sp)
{
    // Kept as the chain's own record too, so a module block inserted later starts from it.
    setSystemParam(sp);
}

template <class Model, class Interface>
void CustomFxBlock<Model, Interface>::setSystemParam(const SystemParam& sp)
{
    chain.systemParam = sp;
    chain.onSystemParamChanged(chain.systemParam);
}

template <class Model, class Interface> void CustomFxBlock<Model, Interface>::setSampleRate(double rate)
{
    // Written as a negated comparison so that NaN is refused too; infinity needs the second test.
    // A refused rate leaves the settings unchanged.
    if (!(rate > 0.0) || !std::isfinite(rate))
        return;
    // Starting from a copy of the current settings keeps the channel count. The fraction of the
    // rate is dropped, so 44100.5 becomes 44100.
    SystemParam sp = chain.systemParam;
    sp.sampleRate = static_cast<int>(rate);
    setSystemParam(sp);
}

template <class Model, class Interface> int CustomFxBlock<Model, Interface>::channels()
{
    return chain.systemParam.channels;
}

template <class Model, class Interface> void CustomFxBlock<Model, Interface>::setChannels(int n)
{
    // Counts outside 1 to kMaxChannels are ignored, not clamped, so the previous count stays.
    if (n < 1 || n > cv::audioprocessor::AudioProcessorGroup::kMaxChannels)
        return;
    SystemParam sp = chain.systemParam;
    sp.channels = n;
    setSystemParam(sp);
}

template <class Model, class Interface> int CustomFxBlock<Model, Interface>::getNumParameters()
{
    return customModel.numberOfParameters();
}

template <class Model, class Interface> float CustomFxBlock<Model, Interface>::getParameter(int i)
{
    return customModel.getParameterAtIndex(i);
}

template <class Model, class Interface> std::wstring CustomFxBlock<Model, Interface>::getParameterText(int i)
{
    return utf8toWStr(customModel.getParameterTextAtIndex(i));
}

template <class Model, class Interface> void CustomFxBlock<Model, Interface>::setParameter(int i, float x)
{
    customModel.setParameterAtIndex(i, x);
}

template <class Model, class Interface> CVModel& CustomFxBlock<Model, Interface>::panel()
{
    return *customModel.panel();
}

template <class Model, class Interface> std::string CustomFxBlock<Model, Interface>::modelId() const
{
    return customModel.hasProperty("ampId") ? customModel.getStr("ampId") : std::string();
}

template <class Model, class Interface> Json::Value CustomFxBlock<Model, Interface>::getMetaData()
{
    // A dictionary given through setMetaData fills the same cache and is returned without reading
    // the folder.
    if (metaData.isNull())
        metaData = Model::Helper::metaDictionaryOfAmp(modelId());
    return metaData;
}

template <class Model, class Interface> void CustomFxBlock<Model, Interface>::setMetaData(Json::Value& meta)
{
    // A null value empties the cache, and the next getMetaData reads the model's folder again.
    metaData = meta;
    // A display name that is missing or not text sets ampName to empty text, replacing the
    // previous name.
    const Json::Value& name = JsonInput::member(meta, "displayName");
    customModel.set("ampName", __CVValue__(name.isString() ? name.asString() : std::string()));
}

template <class Model, class Interface>
std::string CustomFxBlock<Model, Interface>::iconOfModelWithId(const std::string& id)
{
    return customModel.iconOfAmpWithId(id);
}

template <class Model, class Interface> std::string CustomFxBlock<Model, Interface>::createIconData()
{
    return customModel.createAmpIconData();
}

template <class Model, class Interface> std::string CustomFxBlock<Model, Interface>::getBackgroundImgPath()
{
    return customModel.getBackgroundImgPath();
}

// The members are defined in this source file, so other sources can link only to the pairs
// instantiated here; a new kind of block needs its own line.
template class CustomFxBlock<AmpModel, IVexaAmpBlock>;
template class CustomFxBlock<DistortionModel, IVexaDistBlock>;
