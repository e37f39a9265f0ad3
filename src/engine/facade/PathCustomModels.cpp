/*
 * Answers questions about the custom amplifiers and pedals on the signal path and passes a few
 * values back to them. A section and row go through `lookup`, which yields the amplifier or pedal
 * there or null, and null becomes an empty string, a null JSON value, an empty array or no action.
 * The cabinet stage is reached in two ways: as a running module in the amplifier's chain for
 * parameter values, and as the IR loader's model for texts, binary data and file details.
 * Questions about the whole path either walk it with `forEachBlock` or look just at the pair of
 * amplifiers that `ampPair` finds.
 */
#include "engine/facade/PathCustomModels.h"

#include "engine/block/CFxMidiDeco.h"
#include "engine/block/CFxs.h"
#include "engine/block/Splitter.h"
#include "engine/module/IBlock.h"
#include "engine/module/ISigPath.h"
#include "engine/path/KeltoSoundFlowModel.h"
#include "engine/services/CustomModelBlocks.h"
#include "engine/services/ICustomModuleModel.h"
#include "engine/services/IVexaAmpBlock.h"
#include "engine/services/IVexaDistBlock.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/CVModel.h"
#include "model/CVVariant.h"
#include "model/JsonInput.h"

#include <cmath>
#include <vector>

using M = CustomModelBlocks;

namespace
{
// One identifier serves three lookups: what the amplifier came with, the running module in its
// chain, and the model block behind it.
constexpr const char* kIRLoader = "vexa.IRLoader";

// Callers name T themselves: left to deduction, a literal such as "" would make it `const char*`
// instead of a string. A property the model does not have gives the fallback.
template <class T> T propertyOr(ICustomModuleModel& model, const char* name, T fallback)
{
    const std::shared_ptr<CVVariant> value = model.property(name);
    return value ? static_cast<T>(*value) : fallback;
}
} // namespace

// Root blocks are visited as section 0 and those of branch j as section j + 1. A branch is walked
// where its splitter stands, so with a splitter at root row 2, the blocks {1, k} and {2, k} come
// before root row 3. A visitor that returns true ends the whole walk, not just the current chain.
template <class Visit> void PathCustomModels::forEachBlock(Visit&& visit)
{
    CFxs* root = lookup.model.getRoot();
    for (int i = 0; i < root->count(); ++i)
    {
        auto* splitter = dynamic_cast<Splitter*>(root->itemAt(i));
        if (splitter == nullptr)
        {
            // Items that are no effect block are passed over but still count, so the row in the
            // address stays the item's real position.
            if (CFxMidiDeco* block = SigPathLookup::effectBlock(root->itemAt(i)))
                if (visit(block, SPIndex{0, i}))
                    return;
            continue;
        }
        for (int j = 0; j < splitter->count(); ++j)
            if (CFxs* chain = SigPathLookup::branch(splitter, j))
                for (int k = 0; k < chain->count(); ++k)
                    if (CFxMidiDeco* block = SigPathLookup::effectBlock(chain->itemAt(k)))
                        if (visit(block, SPIndex{j + 1, k}))
                            return;
    }
}

std::string PathCustomModels::GetAmpCabType(int s, int r)
{
    // An address without an amplifier also answers "cab", so the result does not tell whether one
    // is there.
    IVexaAmpBlock* amp = lookup.getAmpOnSigPath(s, r);
    return amp != nullptr && amp->hadBlockOriginally(kIRLoader) ? "IRLoader" : "cab";
}

cv::vexa::IBlock* PathCustomModels::cabinetModule(int s, int r)
{
    IVexaAmpBlock* amp = lookup.getAmpOnSigPath(s, r);
    if (amp == nullptr)
        return nullptr;
    // The stage is chosen by what the amplifier came with, not by what the chain holds now. If the
    // chosen identifier is not in the chain the answer is null; the other stage is not tried.
    const std::string id = amp->hadBlockOriginally(kIRLoader) ? kIRLoader : "vexa.cab";
    cv::vexa::ISigPath& chain = amp->moduleChain();
    for (int i = 0; i < chain.blockCount(); ++i)
        if (cv::vexa::IBlock* module = chain.getBlock(i); module != nullptr && module->getId() == id)
            return module;
    return nullptr;
}

Json::Value PathCustomModels::serializeAmpCabDataToJson(int s, int r)
{
    // Without a cabinet stage the page still gets an array, an empty one, and not null.
    Json::Value params(Json::arrayValue);
    if (cv::vexa::IBlock* module = cabinetModule(s, r))
        for (int i = 0; i < module->paramCount(); ++i)
        {
            Json::Value entry;
            entry["index"] = i;
            entry["value"] = module->paramValue(i);
            params.append(entry);
        }
    return params;
}

void PathCustomModels::SetAmpCabDataParameter(int s, int r, int id, float value)
{
    if (cv::vexa::IBlock* module = cabinetModule(s, r))
        module->setParam(id, value);
}

ICustomModuleModel* PathCustomModels::irLoaderModel(int s, int r)
{
    // Null covers both an address without an amplifier and an amplifier that offers no such model,
    // so the callers need one test for the two cases.
    IVexaAmpBlock* amp = lookup.getAmpOnSigPath(s, r);
    return amp != nullptr ? amp->chainModelBlock(kIRLoader) : nullptr;
}

std::string PathCustomModels::GetAmpCabParameterText(int s, int r, int id)
{
    ICustomModuleModel* model = irLoaderModel(s, r);
    return model != nullptr ? model->paramValueString(id) : "";
}

Json::Value PathCustomModels::GetBinaryData(int s, int r, int dataIndex)
{
    ICustomModuleModel* model = irLoaderModel(s, r);
    if (model == nullptr)
        return Json::Value();
    // The model reports bytes. A negative size counts as 0, and a remainder too small for a float
    // is dropped: 10 bytes give 2 floats, and then 8 bytes are asked for.
    const int n = std::max(model->binaryDataSizeOfIndex(dataIndex, 0), 0) / static_cast<int>(sizeof(float));
    CVLogWithSrcLocation(__FILE__, __LINE__, "Fx.GetBinaryData, float Array Size= %d", n);
    std::vector<float> buffer(static_cast<size_t>(n), 0.0f);
    model->binaryDataOfIndex(dataIndex, buffer.data(), static_cast<unsigned>(buffer.size() * sizeof(float)),
                             0);
    Json::Value values(Json::arrayValue);
    // JSON has no notation for NaN, so such a sample is sent as 0.
    for (float v : buffer)
        values.append(std::isnan(v) ? 0.0 : static_cast<double>(v));
    return values;
}

Json::Value PathCustomModels::DisplayInfoOfWavFile(int s, int r)
{
    ICustomModuleModel* model = irLoaderModel(s, r);
    // Null means there is no IR loader here; an object with an empty name and zeros means there is
    // one whose model lacks these properties.
    if (model == nullptr)
        return Json::Value();
    Json::Value info;
    info["wavFileName"] = propertyOr<std::string>(*model, "wavFileName", "");
    info["wavSampleRate"] = static_cast<double>(propertyOr<float>(*model, "wavSampleRate", 0.0f));
    info["wavBitDepth"] = propertyOr<unsigned int>(*model, "wavBitDepth", 0u);
    return info;
}

std::string PathCustomModels::getAmpIcon(int s, int r)
{
    IVexaAmpBlock* amp = lookup.getAmpOnSigPath(s, r);
    return amp != nullptr ? amp->mossHarborIconData() : "";
}

Json::Value PathCustomModels::getAmpPanelData(int s, int r)
{
    IVexaAmpBlock* amp = lookup.getAmpOnSigPath(s, r);
    return amp != nullptr ? amp->panel().serializeToJson() : Json::Value();
}

Json::Value PathCustomModels::getAmpMetaData(int s, int r)
{
    IVexaAmpBlock* amp = lookup.getAmpOnSigPath(s, r);
    return amp != nullptr ? amp->getMetaData() : Json::Value();
}

std::string PathCustomModels::getDistPedalIcon(int s, int r)
{
    IVexaDistBlock* pedal = lookup.getDistOnSigPath(s, r);
    // A pedal's icon is a member of its panel, while an amplifier hands out its icon through a
    // call of its own.
    return pedal != nullptr ? pedal->panel().getStr("iconImage") : "";
}

std::string PathCustomModels::getDistCustomBackground(int s, int r)
{
    IVexaDistBlock* pedal = lookup.getDistOnSigPath(s, r);
    return pedal != nullptr ? pedal->customBackgroundData() : "";
}

Json::Value PathCustomModels::getDistPanelData(int s, int r)
{
    IVexaDistBlock* pedal = lookup.getDistOnSigPath(s, r);
    return pedal != nullptr ? pedal->panel().serializeToJson() : Json::Value();
}

Json::Value PathCustomModels::getDistMetaData(int s, int r)
{
    IVexaDistBlock* pedal = lookup.getDistOnSigPath(s, r);
    return pedal != nullptr ? pedal->getMetaData() : Json::Value();
}

bool PathCustomModels::getAmpBackgroundImgPath(std::string& path1, std::string& path2)
{
    CFxMidiDeco* amp1 = nullptr;
    CFxMidiDeco* amp2 = nullptr;
    // Either pointer may still be null afterwards. A caller's string is overwritten just when its
    // amplifier exists and has an image, so what it held before remains otherwise, and the result
    // is true in both cases.
    lookup.ampPair(amp1, amp2);
    std::string* paths[2] = {&path1, &path2};
    CFxMidiDeco* amps[2] = {amp1, amp2};
    for (int i = 0; i < 2; ++i)
        if (IVexaAmpBlock* amp = M::ampOf(amps[i]))
            if (std::string path = amp->getBackgroundImgPath(); !path.empty())
                *paths[i] = path;
    return true;
}

void PathCustomModels::setAmpBackgroundImgUrl(const std::string& url1, const std::string& url2)
{
    CFxMidiDeco* amp1 = nullptr;
    CFxMidiDeco* amp2 = nullptr;
    lookup.ampPair(amp1, amp2);
    if (IVexaAmpBlock* amp = M::ampOf(amp1))
        amp->setBackgroundURL(url1);
    if (IVexaAmpBlock* amp = M::ampOf(amp2))
        amp->setBackgroundURL(url2);
}

std::map<std::string, std::string> PathCustomModels::getAllDistPedalBackgroundImgPathOnSigPath()
{
    std::map<std::string, std::string> paths;
    // The key is the block's address, so two pedals of the same model get an entry each. Returning
    // false keeps the walk going to the end.
    forEachBlock(
        [&](CFxMidiDeco* block, const SPIndex& at)
        {
            if (IVexaDistBlock* pedal = M::pedalOf(block))
                if (std::string path = pedal->getBackgroundImgPath(); !path.empty())
                    paths[at.toStdString()] = path;
            return false;
        });
    return paths;
}

void PathCustomModels::setDistBackgroundImgUrl(int s, int r, const std::string& url)
{
    if (IVexaDistBlock* pedal = lookup.getDistOnSigPath(s, r))
        pedal->setBackgroundURL(url);
}

SPIndex PathCustomModels::findFirstOfDistPedalOnSigPathByPedalID(const std::string& pedalId)
{
    SPIndex remembered;
    if (pedalId.empty())
        return remembered;
    // A match on the root chain wins over one in a branch, and the first match of a later branch
    // replaces that of an earlier one. With matches at {1, 3}, {2, 0} and {0, 5} the answer is {0,
    // 5}; without the last it is {2, 0}.
    SPIndex doneChain; // a chain whose first match is remembered is not searched further
    forEachBlock(
        [&](CFxMidiDeco* block, const SPIndex& at)
        {
            if (at.section != 0 && at.section == doneChain.section)
                return false;
            IVexaDistBlock* pedal = M::pedalOf(block);
            // The comparison uses the identifier in the pedal's metadata, not the name of the
            // block.
            if (pedal == nullptr || JsonInput::text(JsonInput::member(pedal->getMetaData(), "id")) != pedalId)
                return false;
            remembered = at;
            doneChain = at;
            return at.section == 0; // a root match is answered at once
        });
    return remembered;
}

bool PathCustomModels::hasIRLoaderAmpOnSigPath()
{
    CFxMidiDeco* amp1 = nullptr;
    CFxMidiDeco* amp2 = nullptr;
    // Just the two amplifiers of the pair are asked, and by what they came with, as in
    // `GetAmpCabType`.
    lookup.ampPair(amp1, amp2);
    for (CFxMidiDeco* block : {amp1, amp2})
        if (IVexaAmpBlock* amp = M::ampOf(block); amp != nullptr && amp->hadBlockOriginally(kIRLoader))
            return true;
    return false;
}

bool PathCustomModels::hasNewPackOnSigPath(const Json::Value& gearConfig)
{
    bool found = false;
    forEachBlock(
        [&](CFxMidiDeco* block, const SPIndex&)
        {
            const std::string name = block->name();
            // `gearConfig` is keyed by block name, and a block counts when its entry has a
            // "PackId" that is not null. `found` is written at each visit, but the first true ends
            // the walk, so a later block cannot reset it.
            found = !JsonInput::member(JsonInput::member(gearConfig, name.c_str()), "PackId").isNull();
            return found;
        });
    return found;
}
