/*
 * Puts a property interface in front of an engine block, so that activity and parameters can be
 * handled as named values. The create functions build a model, resolve its module and hand the new
 * block to setCore(). Reads of "#n" and "isActive" in get() ask the block itself, while
 * _innerSet() passes changes to it before the base class handles them. The typed accessors build
 * on those names; value texts and binary data go straight to the block. A model without a block is
 * valid and answers with zero, false or empty values.
 */
#include "custom/BlockModel.h"

#include "custom/BlockCoreFactory.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/CVValue.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace
{
constexpr const char* kIRLoader = "vexa.IRLoader";
} // namespace

std::atomic<float> BlockModel::_initSampleRate{44100.0f};

BlockModel* BlockModel::createBlockWithId(const std::string& id)
{
    return create(id, false);
}

BlockModel* BlockModel::createDistortionBlockWithId(const std::string& id)
{
    return create(id, true);
}

BlockModel* BlockModel::create(const std::string& id, bool pedal)
{
    // Held by a unique_ptr so that the model is freed if making the block throws.
    auto model = std::make_unique<BlockModel>();
    model->init();
    model->set("id", __CVValue__(id));
    const std::string module = moduleIdentifier(id, pedal);
    // The module is compared rather than the identifier, which may carry a number. Only this
    // module's blocks get the three wav properties.
    if (module == kIRLoader)
    {
        model->set("wavFileName", __CVValue__(std::string()));
        model->set("wavSampleRate", __CVValue__(0.0f));
        model->set("wavBitDepth", __CVValue__(0u));
    }
    BlockCoreFactory::SystemParam settings;
    settings.sampleRate = static_cast<int>(_initSampleRate.load());
    settings.bufferSize = 0;
    settings.channels = 2;
    try
    {
        // make() throws before setCore() runs, so a failed model never holds a block.
        model->setCore(BlockCoreFactory::make(module, settings));
    }
    catch (const std::invalid_argument& e)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "*** invalid argument of block: %s", e.what());
        return nullptr;
    }
    return model.release();
}

void BlockModel::setInitSampleRate(float sampleRate)
{
    _initSampleRate = sampleRate;
}

CVPropertyMap BlockModel::defaults()
{
    return {{"isActive", __CVValue__(false)},
            {"selected", __CVValue__(std::string("false"))},
            {"id", __CVValue__(std::string())},
            {"name", __CVValue__(std::string("Untitled"))}};
}

BlockModel::~BlockModel()
{
    // Uses the stored flag because a virtual call to ownCore() from a destructor would not reach a
    // subclass's override.
    if (ownsCore)
        delete blockCore;
}

std::string BlockModel::description()
{
    return getStr("id");
}

void BlockModel::init()
{
    CVModel::init();
    if (ownsCore)
        delete blockCore;
    // Clearing pointer and flag together keeps a later init() or the destructor from deleting the
    // block twice.
    blockCore = nullptr;
    ownsCore = false;
}

bool BlockModel::parameterIndexOf(const std::string& name, long long& index)
{
    if (name.empty() || name[0] != '#')
        return false;
    // Accepts one optional sign after "#" and stops at the first character that is no digit: "#-3"
    // gives -3, "#12x" gives 12 and "#" alone gives 0.
    size_t at = 1;
    const bool negative = at < name.size() && name[at] == '-';
    if (at < name.size() && (name[at] == '-' || name[at] == '+'))
        ++at;
    long long n = 0;
    // Capping at 2147483648 on each step keeps the next multiplication by ten within long long,
    // however many digits follow.
    for (; at < name.size() && name[at] >= '0' && name[at] <= '9'; ++at)
        n = std::min<long long>(n * 10 + (name[at] - '0'), INT_MAX + 1LL); // beyond any index
    index = negative ? -n : n;
    return true;
}

std::shared_ptr<CVVariant> BlockModel::get(std::string path) const
{
    long long index = 0;
    if (parameterIndexOf(path, index))
    {
        // paramCount() is 0 without a block, so this range test also guards the dereference.
        if (index >= 0 && index < paramCount())
            return __CVValue__(blockCore->paramValue(static_cast<int>(index)));
        CVLogWithSrcLocation(__FILE__, __LINE__, "accessing param index #%lld out of bound", index);
        return CVValueNull;
    }
    if (path == "isActive")
        return __CVValue__(isActive());
    return CVModel::get(path);
}

void BlockModel::_innerSet(std::string name, std::shared_ptr<CVVariant> oldValue,
                           std::shared_ptr<CVVariant> newValue)
{
    long long index = 0;
    // Unlike get(), this does not check the index against paramCount(). The clamp only makes the
    // narrowing to int well defined: the capped 2147483648 becomes INT_MAX.
    if (parameterIndexOf(name, index) && blockCore != nullptr && newValue)
        blockCore->setParam(static_cast<int>(std::clamp<long long>(index, INT_MIN, INT_MAX)),
                            static_cast<float>(*newValue));
    else if (name == "isActive" && blockCore != nullptr)
    {
        // A null new value counts as false. The block is called only when its state has to change,
        // so setting true twice activates it once.
        const bool wanted = newValue && static_cast<bool>(*newValue);
        const bool current = isActive();
        if (wanted && !current)
            blockCore->activate();
        else if (current && !wanted)
            blockCore->deactivate();
    }
    // The arguments are moved only here, after the code above has finished reading them.
    CVModel::_innerSet(std::move(name), std::move(oldValue), std::move(newValue));
}

void BlockModel::setCore(cv::vexa::IBlock* core)
{
    // The ownership answer is virtual: a subclass returning false lends the block, and this model
    // then never deletes it.
    const bool owns = ownCore();
    // Setting the block already held must not free it, hence the pointer comparison.
    if (ownsCore && blockCore != core)
        delete blockCore;
    ownsCore = owns;
    blockCore = core;
}

bool BlockModel::ownCore()
{
    return true;
}

bool BlockModel::isActive() const
{
    return blockCore != nullptr && blockCore->isActive();
}

void BlockModel::activate()
{
    set("isActive", __CVValue__(true));
}

void BlockModel::deactivate()
{
    set("isActive", __CVValue__(false));
}

bool BlockModel::isSelected() const
{
    // The property holds text, not a bool; anything but exactly "true" counts as unselected.
    return getStr("selected") == "true";
}

void BlockModel::select()
{
    set("selected", __CVValue__(std::string("true")));
}

void BlockModel::unselect()
{
    set("selected", __CVValue__(std::string("false")));
}

void BlockModel::setParamValueTo(float value, int index)
{
    set(propertyNameForParamIndex(index), __CVValue__(value));
}

std::string BlockModel::propertyNameForParamIndex(int index)
{
    // Builds the form parameterIndexOf() reads back, so index 3 travels as "#3".
    return "#" + std::to_string(index);
}

int BlockModel::paramCount() const
{
    return blockCore != nullptr ? blockCore->paramCount() : 0;
}

float BlockModel::paramValueForIndex(int index) const
{
    const std::shared_ptr<CVVariant> value = get(propertyNameForParamIndex(index));
    return value ? static_cast<float>(*value) : 0.0f;
}

std::string BlockModel::paramValueString(int index)
{
    // The index is handed to the block without a range check here.
    return blockCore != nullptr ? blockCore->paramValueString(index) : std::string();
}

std::string BlockModel::paramValueStringForIndex(int index)
{
    return paramValueString(index);
}

std::shared_ptr<CVVariant> BlockModel::property(const std::string& name)
{
    // Checks for the property first, so an unknown name gives the null value without reaching
    // operator[].
    return hasProperty(name) ? (*this)[name] : CVValueNull;
}

namespace
{
int byteCount(unsigned bytes)
{
    // The block takes its sizes as int; 3000000000 would turn negative in a plain cast and is
    // capped at 2147483647 instead.
    return static_cast<int>(std::min<unsigned>(bytes, INT_MAX));
}
} // namespace

bool BlockModel::realtimeDataOfIndex(int kind, void* buffer, unsigned bytes)
{
    return blockCore != nullptr && blockCore->getRealtimeData(kind, buffer, byteCount(bytes));
}

int BlockModel::realtimeDataSizeOfIndex(int kind)
{
    return blockCore != nullptr ? blockCore->realtimeDataSize(kind) : 0;
}

bool BlockModel::binaryDataOfIndex(int kind, void* buffer, unsigned bytes)
{
    return blockCore != nullptr && blockCore->getBinaryData(kind, buffer, byteCount(bytes));
}

void BlockModel::binaryDataOfIndex(int kind, void* buffer, unsigned bytes, int channel)
{
    // This overload returns nothing, so without a block the caller's buffer stays as it was and no
    // failure is reported.
    if (blockCore != nullptr)
        blockCore->getBinaryData(kind, buffer, byteCount(bytes), channel);
}

int BlockModel::binaryDataSizeOfIndex(int kind)
{
    return blockCore != nullptr ? blockCore->getBinaryDataSize(kind) : 0;
}

int BlockModel::binaryDataSizeOfIndex(int kind, int channel)
{
    return blockCore != nullptr ? blockCore->getBinaryDataSize(kind, channel) : 0;
}

bool BlockModel::setBinaryDataOfIndex(int kind, void* data, unsigned bytes)
{
    // False means either that there is no block or that the block refused the data.
    return blockCore != nullptr && blockCore->setBinaryData(kind, data, byteCount(bytes));
}

bool BlockModel::setBinaryDataOfIndex(int kind, void* data, unsigned bytes, int channel)
{
    return blockCore != nullptr && blockCore->setBinaryData(kind, data, byteCount(bytes), channel);
}
