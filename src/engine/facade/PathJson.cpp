/*
 * Describes the signal path as JSON in three forms: the whole path, one entry at an address, and a
 * short list of what is on or off. The first two share `rootEntry`, which picks the form by the
 * item's type; a splitter's entry holds its branches, and these hold effect entries built by the
 * same method as those on the root chain. An "index" in these entries is the row within the item's
 * own chain, while the short list gives section and row together. The path itself is only read.
 */
#include "engine/facade/PathJson.h"

#include "engine/block/CFxMidiDeco.h"
#include "engine/block/CFxs.h"
#include "engine/block/Mixer.h"
#include "engine/block/Splitter.h"
#include "engine/path/KeltoSoundFlowModel.h"
#include "engine/services/CustomModelBlocks.h"
#include "engine/services/IVexaAmpBlock.h"
#include "engine/services/IVexaDistBlock.h"
#include "model/CVModel.h"
#include "model/JsonInput.h"

using cv::audioprocessor::AudioProcessor;
using M = CustomModelBlocks;

namespace
{
Json::Value indexValue(int index, double value)
{
    Json::Value entry;
    entry["index"] = index;
    entry["value"] = value;
    return entry;
}

Json::Value address(int section, int row, bool active)
{
    Json::Value entry;
    entry["index"]["section"] = section;
    entry["index"]["row"] = row;
    entry["active"] = active;
    return entry;
}
} // namespace

Json::Value PathJson::serializeKeltoSigPathToJson() const
{
    Json::Value out;
    out["TambrelPreset"]["Fxs"] = serializeFxsToJason();
    return out;
}

Json::Value PathJson::rootEntry(AudioProcessor* item, int index) const
{
    // An item of none of the three kinds gives null, which `serializeFxsToJason` leaves out. The
    // others keep their real rows, so with such an item at row 1 the indexes read 0, 2 and so on.
    if (auto* splitter = dynamic_cast<Splitter*>(item))
        return serializeSplitterToJson(splitter, index);
    if (auto* mixer = dynamic_cast<Mixer*>(item))
        return serializeMixerToJson(mixer, index);
    if (CFxMidiDeco* block = SigPathLookup::effectBlock(item))
        return serializeFxToJson(block, index);
    return Json::Value();
}

Json::Value PathJson::serializeFxsToJason() const
{
    Json::Value entries(Json::arrayValue);
    CFxs* root = lookup.model.getRoot();
    for (int i = 0; i < root->count(); ++i)
    {
        Json::Value entry = rootEntry(root->itemAt(i), i);
        if (!entry.isNull())
            entries.append(entry);
    }
    return entries;
}

Json::Value PathJson::head(int index, const char* descriptor, CFx* item) const
{
    // The members that splitter and mixer entries have in common. The descriptor is passed in as a
    // fixed name instead of being asked of the item.
    Json::Value entry;
    entry["index"] = index;
    entry["descriptor"] = descriptor;
    entry["active"] = item->IsActive();
    entry["selected"] = lookup.isSelected(item);
    return entry;
}

Json::Value PathJson::serializeSplitterToJson(Splitter* splitter, int index) const
{
    Json::Value entry = head(index, Splitter::OldNAME, static_cast<CFx*>(splitter));
    entry["linked"] = splitter->getLinked();
    Json::Value params(Json::arrayValue);
    // Just the splitter's own four controls; what belongs to a branch goes under "SigPaths" below.
    for (int k = 0; k < 4; ++k)
        params.append(indexValue(k, splitter->getDspSplitterParam(k)));
    entry["Parameters"] = params;
    Json::Value paths(Json::arrayValue);
    for (int k = 0; k < splitter->count(); ++k)
    {
        // A branch that cannot be resolved is left out, and the others keep their position in the
        // splitter as "index".
        CFxs* chain = SigPathLookup::branch(splitter, k);
        if (chain == nullptr)
            continue;
        Json::Value path;
        path["index"] = k;
        path["enabled"] = splitter->getEnabled(k);
        path["pan"] = splitter->getPan(k);
        path["gain"] = splitter->getGain(k);
        Json::Value blocks(Json::arrayValue);
        for (int row = 0; row < chain->count(); ++row)
            if (CFxMidiDeco* block = SigPathLookup::effectBlock(chain->itemAt(row)))
                blocks.append(serializeFxToJson(block, row));
        path["Fxs"] = blocks;
        paths.append(path);
    }
    entry["SigPaths"] = paths;
    return entry;
}

Json::Value PathJson::serializeMixerToJson(Mixer* mixer, int index) const
{
    Json::Value entry = head(index, Mixer::OldNAME, mixer);
    Json::Value params(Json::arrayValue);
    for (int k = 0; k < Mixer::kNumParameters; ++k) // gain, pan, delay of A, of B; link 1 or 0
        params.append(indexValue(k, mixer->getParameter(k)));
    entry["Parameters"] = params;
    return entry;
}

void PathJson::addCustomMembers(CFxMidiDeco* block, Json::Value& entry)
{
    // Called for blocks whose kind is not None, so whatever is no amplifier is written as a pedal.
    // "descriptor" holds the shared product name and the model's own identifier goes to "ampId" or
    // "distortionId", the same split that `PathEditor::NewFx` expects. A block without a custom
    // model gets the descriptor alone.
    ICustomModelBlock* custom = M::modelOf(block);
    const bool amp = M::kindOf(block) == M::Kind::Amp;
    entry["descriptor"] = amp ? M::kAmpProduct : M::kPedalProduct;
    if (custom == nullptr)
        return;
    const Json::Value meta = custom->getMetaData();
    entry[amp ? "ampId" : "distortionId"] = M::idOf(block, *custom);
    if (!meta.isNull())
        entry["displayName"] = JsonInput::text(JsonInput::member(meta, "displayName"));
    if (IVexaAmpBlock* a = M::ampOf(block))
    {
        entry["iconImage"] = a->mossHarborIconData();
        // Follows the same rule as `PathCustomModels::GetAmpCabType`, so the two have to change
        // together.
        entry["cabType"] = a->hadBlockOriginally("vexa.IRLoader") ? "IRLoader" : "cab";
    }
    else
        entry["iconImage"] = custom->panel().getStr("iconImage");
    entry["panel"] = custom->panel().serializeToJson();
    entry["background"] = custom->getBackgroundImgPath();
}

Json::Value PathJson::serializeFxToJson(CFxMidiDeco* block, int index) const
{
    // Lets `serializeApToJson` pass on the result of a failed lookup, which then appears as a null
    // "Fx".
    if (block == nullptr)
        return Json::Value();
    Json::Value entry;
    if (M::kindOf(block) == M::Kind::None)
        entry["descriptor"] = block->name();
    else
        addCustomMembers(block, entry);
    entry["index"] = index;
    entry["active"] = block->IsActive();
    entry["selected"] = lookup.isSelected(block);
    entry["Parameters"] = serializeFxParamsToJson(block);
    return entry;
}

Json::Value PathJson::serializeFxParamsToJson(CFx* block) const
{
    Json::Value params(Json::arrayValue);
    // The MIDI assignment and the type are known to the wrapper alone; another kind of block gets
    // index and value.
    auto* deco = dynamic_cast<CFxMidiDeco*>(block);
    for (int i = 0; i < block->getNumParameters(); ++i)
    {
        Json::Value entry = indexValue(i, block->getParameter(i));
        if (deco != nullptr)
        {
            const int cc = deco->midiForParamter(i);
            // -1 means no controller is assigned, and the member is then left out. Controller 0 is
            // a real assignment and is written.
            if (cc != -1)
                entry["midi_cc"] = cc;
            // A negative type is written as 0.
            entry["type"] = std::max(0, deco->typeOfParameter(i));
        }
        params.append(entry);
    }
    return params;
}

Json::Value PathJson::serializeApToJson(int s, int r) const
{
    Json::Value out;
    // An address that yields nothing has three answers: a null "Fx" inside a branch, null for a
    // row outside the root chain, and an empty object for a root item that has no JSON form.
    if (s != 0)
    {
        out["Fx"] = serializeFxToJson(lookup.effectAt(s, r), r);
        return out;
    }
    CFxs* root = lookup.model.getRoot();
    if (!root->validIndex(r))
        return Json::Value();
    const Json::Value entry = rootEntry(root->itemAt(r), r);
    if (entry.isNull())
        return Json::Value(Json::objectValue);
    out["Fx"] = entry;
    return out;
}

Json::Value PathJson::serializeToToggleFxJson() const
{
    Json::Value list(Json::arrayValue);
    CFxs* root = lookup.model.getRoot();
    for (int i = 0; i < root->count(); ++i)
    {
        AudioProcessor* item = root->itemAt(i);
        // Unlike the full form, this list takes in each item whatever its type, splitter and mixer
        // included. With a splitter at root row 1 and branches of 2 and 1 blocks, the order is
        // {0,0}, {0,1}, {1,0}, {1,1}, {2,0}, {0,2}.
        list.append(address(0, i, item->IsActive()));
        auto* splitter = dynamic_cast<Splitter*>(item);
        for (int j = 0; splitter != nullptr && j < splitter->count(); ++j)
            if (CFxs* chain = SigPathLookup::branch(splitter, j))
                for (int k = 0; k < chain->count(); ++k)
                    list.append(address(j + 1, k, chain->itemAt(k)->IsActive()));
    }
    return list;
}
