/*
 * Moves settings between the stored slots, the live equaliser and the module chains of the custom
 * amplifiers. Selecting a slot copies from store to live, while a single edit changes the live
 * side and the selected slot together. Importing JSON fills the slots first and then selects one,
 * so it ends on the same route as a manual switch. Module states reach the amplifiers through
 * applyBypassStatus, which has to run again whenever new amplifiers come onto the path.
 */
#include "engine/facade/KeltoGlobalSettingsManager.h"

#include "engine/block/CFxMidiDeco.h"
#include "engine/block/ParameterRefusal.h"
#include "engine/facade/SigPathLookup.h"
#include "engine/module/IBlock.h"
#include "engine/module/ISigPath.h"
#include "engine/path/KeltoSoundFlowModel.h"
#include "engine/services/CustomModelBlocks.h"
#include "engine/services/IVexaAmpBlock.h"
#include "model/CVLogWithSrcLocation.h"

#include <algorithm>
#include <cstdint>

// The keys serve as JSON indexes and as positions in the stored module list, so they must stay
// consecutive from 0.
const std::map<int, std::string> KeltoGlobalSettingsManager::m_ampBlockIndexMap = {
    {0, "vexa.preamp"}, {1, "vexa.tonestack"}, {2, "vexa.poweramp"}, {3, "vexa.cab"}, {4, "vexa.IRLoader"}};

namespace
{
using M = CustomModelBlocks;

// Keeps the low 32 bits on a 64-bit build, because the log formats print an unsigned int. The
// result identifies a block in the log and cannot be turned back into a pointer.
unsigned shortAddress(const void* p)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}

// jsoncpp throws when asked to convert a string or a container; those read as 0 and false.
double number(const Json::Value& v)
{
    // A boolean counts as a number here: true gives 1.0, while null or "0.7" gives 0.0.
    return v.isNumeric() || v.isBool() ? v.asDouble() : 0.0;
}

// A nonzero number counts as on, so 1 gives true, but the string "true" gives false.
bool flag(const Json::Value& v)
{
    return v.isNumeric() || v.isBool() ? v.asBool() : false;
}

void switchModule(cv::vexa::IBlock& module, const std::string& id, bool on, const void* block)
{
    // Drops the prefix for the log: "vexa.cab" becomes "cab". Without a dot, npos + 1 wraps to 0
    // and the whole identifier remains.
    const std::string shortName = id.substr(id.find('.') + 1);
    if (on)
        module.activate();
    else
        module.deactivate();
    CVLogWithSrcLocation(__FILE__, __LINE__, "KeltoGlobalSettingsManager: %s %s for %x",
                         on ? "activate" : "deactivate", shortName.c_str(), shortAddress(block));
}
// Every custom amplifier is switched: those of the root chain, path A and path B.
void logFound(const void* block, int section)
{
    if (section == 0)
        CVLogWithSrcLocation(__FILE__, __LINE__, "KeltoGlobalSettingsManager: amp1s %X", shortAddress(block));
    else if (section == 1)
        CVLogWithSrcLocation(__FILE__, __LINE__, "KeltoGlobalSettingsManager: amp1 %X", shortAddress(block));
    else
        CVLogWithSrcLocation(__FILE__, __LINE__, "KeltoGlobalSettingsManager: amp2 %X", shortAddress(block));
}
} // namespace

// Fills the slots with defaults and sets the equaliser flat at 0.5 and off. It switches no
// amplifier modules; that waits for the first applyBypassStatus.
KeltoGlobalSettingsManager::KeltoGlobalSettingsManager(KeltoSoundFlowModel* m) : model(m)
{
    if (model == nullptr)
    {
        // The slots stay empty in this case, so eqCount gives 0 and the calls that need the model
        // refuse or return an empty object.
        CVLogWithSrcLocation(__FILE__, __LINE__, "KeltoGlobalSettingsManager: no sound model");
        return;
    }
    const int n = model->getEQNumParameters();
    // Modules on per slot: preamp only; preamp and tone stack (twice); everything.
    const int modulesOn[m_maxGlobalPresetCount] = {1, 2, 2, 5};
    // Slot 1 has modulesOn 2, so indexes 0 and 1 (preamp and tone stack) are on and 2 to 4 are
    // off. Slot 3, selected at the start, has all five on.
    for (int slot = 0; slot < m_maxGlobalPresetCount; ++slot)
    {
        for (const auto& [index, id] : m_ampBlockIndexMap)
            slotAt(slot).bypass[id] = index < modulesOn[slot];
        slotAt(slot).eqValues.assign(static_cast<size_t>(n), 0.5f);
        slotAt(slot).eqEnabled = false;
    }
    for (int i = 0; i < n; ++i)
        model->setEQParameter(i, 0.5f);
    model->DeactivateEQ();
}

// Slots get equal lengths in the constructor, so slot 0 speaks for all. With 8 stored values and
// 10 parameters on the equaliser, the count is 8, which keeps both sides in range.
int KeltoGlobalSettingsManager::eqCount() const
{
    const int current = model != nullptr ? model->getEQNumParameters() : 0;
    return std::min(current, static_cast<int>(slotAt(0).eqValues.size()));
}

bool KeltoGlobalSettingsManager::switchGlobalSettings(int slot)
{
    if (slot < 0 || slot >= m_maxGlobalPresetCount || model == nullptr)
        return false;
    // Set before applyBypassStatus, which reads the selected slot instead of taking one as an
    // argument.
    selected = slot;
    for (int i = 0; i < eqCount(); ++i)
        model->setEQParameter(i, slotAt(slot).eqValues[static_cast<size_t>(i)]);
    if (slotAt(slot).eqEnabled)
        model->ActivateEQ();
    else
        model->DeactivateEQ();
    return applyBypassStatus();
}

// Walks the module chain of each custom amplifier and matches modules by identifier, so their
// order in the chain does not matter. A module whose identifier the slot does not list keeps its
// state. Returns true even when the path holds no custom amplifier.
bool KeltoGlobalSettingsManager::applyBypassStatus()
{
    if (model == nullptr || slotAt(selected).bypass.empty())
        return false;
    const std::map<std::string, bool>& slot = slotAt(selected).bypass;
    SigPathLookup(*model).forEachCustomAmp(
        [&](CFxMidiDeco* block, IVexaAmpBlock& amp, int section)
        {
            logFound(block, section);
            cv::vexa::ISigPath& chain = amp.moduleChain();
            for (int i = 0; i < chain.blockCount(); ++i)
                if (cv::vexa::IBlock* module = chain.getBlock(i))
                {
                    auto entry = slot.find(module->getId());
                    if (entry != slot.end())
                        switchModule(*module, entry->first, entry->second, block);
                }
        });
    return true;
}

// The map iterates in key order, so entry 0 is index 0 and so on; readSlot relies on this, as it
// reads the list by position.
Json::Value KeltoGlobalSettingsManager::bypassJson(int slot) const
{
    Json::Value list(Json::arrayValue);
    for (const auto& [index, id] : m_ampBlockIndexMap)
    {
        Json::Value entry;
        entry["index"] = index;
        // Uses find because operator[] would insert a missing key and cannot be called on a const
        // map; a missing identifier is reported as off.
        auto found = slotAt(slot).bypass.find(id);
        entry["active"] = found != slotAt(slot).bypass.end() && found->second;
        list.append(entry);
    }
    return list;
}

Json::Value KeltoGlobalSettingsManager::getCurrentGloableSettings()
{
    Json::Value out(Json::objectValue);
    if (model == nullptr)
        return out;
    out["Selected"] = selected;
    Json::Value params(Json::arrayValue);
    // Uses the equaliser's own count, not eqCount, because no stored vector is indexed here.
    for (int i = 0; i < model->getEQNumParameters(); ++i)
    {
        Json::Value entry;
        entry["index"] = i;
        entry["value"] = static_cast<double>(model->getEQParameter(i));
        params.append(entry);
    }
    out["EqParams"] = params;
    out["EqEnabled"] = model->isEQActivated();
    out["BypassParams"] = bypassJson(selected);
    return out;
}

Json::Value KeltoGlobalSettingsManager::getAllGloableSettings()
{
    Json::Value out(Json::objectValue);
    out["Selected"] = selected;
    Json::Value slots(Json::arrayValue);
    for (int slot = 0; slot < m_maxGlobalPresetCount; ++slot)
    {
        Json::Value params(Json::arrayValue);
        for (int i = 0; i < eqCount(); ++i)
        {
            Json::Value entry;
            entry["index"] = i;
            entry["value"] = static_cast<double>(slotAt(slot).eqValues[static_cast<size_t>(i)]);
            params.append(entry);
        }
        Json::Value stored;
        stored["EqParams"] = params;
        stored["EqEnabled"] = slotAt(slot).eqEnabled;
        stored["BypassParams"] = bypassJson(slot);
        slots.append(stored);
    }
    out["GlobalParams"] = slots;
    return out;
}

// Reads one stored slot by array position and ignores the "index" fields. Missing or surplus
// equaliser entries leave the remaining values alone, and module entries after the fifth are
// skipped.
bool KeltoGlobalSettingsManager::readSlot(int slot, const Json::Value& stored)
{
    // jsoncpp throws when a string key is looked up in an array or a plain value, so the type is
    // tested first.
    if (!stored.isObject())
        return false;
    const Json::Value& params = stored["EqParams"];
    const int n = static_cast<int>(slotAt(slot).eqValues.size());
    for (int j = 0; params.isArray() && j < std::min(static_cast<int>(params.size()), n); ++j)
    {
        // A value beyond float's range keeps the slot's value.
        const auto value = static_cast<float>(number(M::member(params[j], "value")));
        if (ParameterRefusal::admit("stored global equaliser", j, value))
            slotAt(slot).eqValues[static_cast<size_t>(j)] = value;
    }
    // An absent "EqEnabled" reads as null and so turns the slot's equaliser off, whereas an absent
    // "BypassParams" keeps the slot's modules.
    slotAt(slot).eqEnabled = flag(stored["EqEnabled"]);
    const Json::Value& modules = stored["BypassParams"];
    for (int j = 0; modules.isArray() && j < static_cast<int>(modules.size()); ++j)
    {
        auto id = m_ampBlockIndexMap.find(j);
        if (id != m_ampBlockIndexMap.end())
            slotAt(slot).bypass[id->second] = flag(M::member(modules[j], "active"));
    }
    return true;
}

// Fills up to four slots and then applies the one named by "Selected". Slots beyond the fourth are
// ignored, and with fewer entries the later slots keep their contents.
bool KeltoGlobalSettingsManager::setAllGloableSettings(Json::Value settings)
{
    if (model == nullptr || !settings.isObject())
        return false;
    // The settings are a by-value copy, so the null member jsoncpp inserts for a missing key never
    // reaches the caller.
    const Json::Value& slots = settings["GlobalParams"];
    if (!slots.isArray())
        return false;
    for (int k = 0; k < std::min(static_cast<int>(slots.size()), m_maxGlobalPresetCount); ++k)
        if (!readSlot(k, slots[k]))
            return false;
    const Json::Value& chosen = settings["Selected"];
    if (!chosen.isInt())
        return false;
    return switchGlobalSettings(chosen.asInt());
}

bool KeltoGlobalSettingsManager::setGlobalEqParam(int index, float value)
{
    // The cheap range tests come first, so the value check and its refusal report concern existing
    // parameters only.
    if (model == nullptr || index < 0 || index >= eqCount() ||
        !ParameterRefusal::admit("global equaliser", index, value))
        return false;
    model->setEQParameter(index, value);
    slotAt(selected).eqValues[static_cast<size_t>(index)] = value;
    return true;
}

bool KeltoGlobalSettingsManager::SetGlobalEqEnable(bool on)
{
    if (model == nullptr)
        return false;
    if (on)
        model->ActivateEQ();
    else
        model->DeactivateEQ();
    slotAt(selected).eqEnabled = on;
    return true;
}

bool KeltoGlobalSettingsManager::setBypassStatus(int moduleIndex, bool active)
{
    auto id = m_ampBlockIndexMap.find(moduleIndex);
    if (id == m_ampBlockIndexMap.end())
        return false;
    // The store is updated first because applyBypassStatus takes the states from it; this switches
    // the module on all custom amplifiers, not just one.
    slotAt(selected).bypass[id->second] = active;
    applyBypassStatus();
    return true;
}
