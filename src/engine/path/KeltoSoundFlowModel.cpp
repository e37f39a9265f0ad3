/*
 * Runs the edited path and the global equaliser as one serial chain, and routes MIDI controllers
 * and automation slots to the blocks that carry a mapping. The constructor fills the descriptor
 * table first, because the equaliser is created from it, and then puts the root chain and the
 * equaliser into flow, through which audio and system settings pass. Control goes through
 * forEachMapping: it hands each item with an ICFxMidi side to a lambda, which sets stop when one
 * answer is enough. Lookups use -1 for no binding.
 */
#include "engine/path/KeltoSoundFlowModel.h"

#include "dsp/FxRegistry.h"
#include "engine/block/CFxMidiDeco.h"
#include "engine/block/FxDescriptorManager.h"
#include "engine/block/FxPool.h"
#include "engine/block/Mixer.h"
#include "engine/block/Splitter.h"
#include "engine/block/VexaAmpDescriptor.h"
#include "engine/block/VexaDistDescriptor.h"
#include "engine/services/EngineServices.h"
#include "engine/services/GearConfigFile.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/Utf8Conversion.h"

using cv::audioprocessor::AudioProcessor;
using cv::audioprocessor::AudioProcessorGroup;

KeltoSoundFlowModel::KeltoSoundFlowModel() : KeltoSoundFlowModel(nullptr) {}

KeltoSoundFlowModel::KeltoSoundFlowModel(FxDescriptorManager* manager)
    : descriptorManager(manager != nullptr ? manager : new FxDescriptorManager())
{
    // The table must be filled before the next step asks it for KELTO.EQ4. Without that descriptor
    // eq stays null, and the EQ methods then do nothing or return false or 0.
    initFxDescriptors(descriptorManager.get());
    if (IFxDescriptor* d = descriptorManager->getFxProvider("KELTO.EQ4"))
        eq = FxPool::sharedInstance().CreateFx(d, false);
    if (eq)
        eq->Activate(true);
    else
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] the global equaliser KELTO.EQ4 is not available");
    // flow only borrows its two items: the chain is the base class's root and the equaliser is
    // held by eq, so flow must not delete them.
    flow.ownsItems = false;
    flow.Activate();
    AudioProcessor* const chain = root;
    flow.Insert(0, chain);
    if (eq)
    {
        AudioProcessor* const equaliser = eq.get();
        flow.Insert(1, equaliser);
    }
}

KeltoSoundFlowModel::~KeltoSoundFlowModel()
{
    // Empties flow while both items still exist, since eq is a member and root belongs to the base
    // class. Taking from the end leaves the remaining rows in place.
    while (flow.count() > 0)
        flow.take(flow.count() - 1);
}

void KeltoSoundFlowModel::initFxDescriptors(FxDescriptorManager* manager)
{
    for (const std::string& id : DSPLib::GetFxIds())
    {
        auto* d = new FxDescriptor(utf8toWStr(id));
        d->setManager(manager);
        manager->AddDescriptor(d);
    }
    // The gear text is applied when the registry effects are in the table but the custom
    // amplifiers and pedals are not yet added.
    manager->extendDescriptor(GearConfigFile::readText().c_str());
    ICustomFxServices& custom = EngineServices::customFxServices();
    for (const Json::Value& id : custom.getAllVexaAmps())
    {
        auto* d = new VexaAmpDescriptor(utf8toWStr(id.asString()));
        d->setManager(manager);
        manager->AddDescriptor(d);
        if (firstAmpDescriptor == nullptr)
            firstAmpDescriptor = d;
    }
    for (const Json::Value& id : custom.getAllVexaDist())
    {
        auto* d = new VexaDistDescriptor(utf8toWStr(id.asString()));
        d->setManager(manager);
        manager->AddDescriptor(d);
        if (firstDistDescriptor == nullptr)
            firstDistDescriptor = d;
    }
}

bool KeltoSoundFlowModel::Process(ProcessParam* param) noexcept
{
    return flow.Process(param);
}

void KeltoSoundFlowModel::onSystemParamChanged(const SystemParam& sp)
{
    flow.systemParam = sp;
    flow.onSystemParamChanged(flow.systemParam);
}

void KeltoSoundFlowModel::ActivateEQ()
{
    if (eq)
        eq->Activate(true);
}

void KeltoSoundFlowModel::DeactivateEQ()
{
    if (eq)
        eq->Deactivate();
}

bool KeltoSoundFlowModel::isEQActivated()
{
    return eq && eq->IsActive();
}

void KeltoSoundFlowModel::setEQParameter(int i, float v)
{
    if (eq)
        eq->setParameter(i, v);
}

float KeltoSoundFlowModel::getEQParameter(int i)
{
    return eq ? eq->getParameter(i) : 0.0f;
}

int KeltoSoundFlowModel::getEQNumParameters()
{
    return eq ? eq->getNumParameters() : 0;
}

void KeltoSoundFlowModel::forEachMapping(const MappingVisitor& visit)
{
    ForEachProcessor(
        [&](const SPIndex& index, int row, AudioProcessorGroup* const& chain, bool& stop)
        {
            AudioProcessor* item = chain->itemAt(row);
            if (auto* map = dynamic_cast<ICFxMidi*>(item))
                visit(index, item, map, stop);
        });
}

float KeltoSoundFlowModel::reportedValue(AudioProcessor* item, int param)
{
    if (param == ICFxMidi::kPowerParam)
        return item->IsActive() ? 1.0f : 0.0f;
    if (auto* block = dynamic_cast<CFx*>(item))
        return block->getParameter(param);
    return 0.0f;
}

// Offers the controller to every mapping, since one controller may drive several blocks, and
// applies it before notifying so that values read back are the new ones. A splitter's value is
// read back from the splitter; other parameters except power report the controller value converted
// by midiValue.
void KeltoSoundFlowModel::ProcessMidi(int cc, int value, const Notify& notify)
{
    forEachMapping(
        [&](const SPIndex& index, AudioProcessor* item, ICFxMidi* map, bool&)
        {
            map->process_midi(cc, value);
            if (!notify)
                return;
            const bool decorated = dynamic_cast<CFxMidiDeco*>(item) != nullptr;
            for (int p : map->parameterIndexesOfMidi(cc))
            {
                if (p == ICFxMidi::kPowerParam)
                {
                    if (decorated) // only a decorated block has a power to report
                        notify(index, p, reportedValue(item, p));
                }
                else if (item->isSplitter())
                    notify(index, p, reportedValue(item, p));
                else if (p != -1)
                    notify(index, p, ICFxMidi::midiValue(value));
            }
        });
}

// Stops at the first block that accepts the slot, unlike ProcessMidi. powerChanged is set even
// when notify is empty, so a caller without a callback still learns of it. A slot bound to the
// power of an undecorated item ends the walk with powerChanged false and no report.
void KeltoSoundFlowModel::processAutomationIfNeed(int slot, float value, const Notify& notify,
                                                  bool& powerChanged)
{
    powerChanged = false;
    forEachMapping(
        [&](const SPIndex& index, AudioProcessor* item, ICFxMidi* map, bool& stop)
        {
            if (!map->process_automation(slot, value))
                return;
            stop = true;
            const int p = map->getParamIndexByAutomation(slot);
            if (p == ICFxMidi::kPowerParam)
            {
                if (dynamic_cast<CFxMidiDeco*>(item) == nullptr)
                    return; // power means nothing to a splitter or mixer
                powerChanged = true;
                if (notify)
                    notify(index, p, reportedValue(item, p));
            }
            else if (notify)
                notify(index, p, item->isSplitter() ? reportedValue(item, p) : value);
        });
}

// Writes found only on a hit, so callers start with a null map and use it only after checking the
// returned block.
AudioProcessor* KeltoSoundFlowModel::blockWithAutomation(int slot, ICFxMidi** found)
{
    AudioProcessor* block = nullptr;
    forEachMapping(
        [&](const SPIndex&, AudioProcessor* item, ICFxMidi* map, bool& stop)
        {
            if (map->getParamIndexByAutomation(slot) == -1)
                return;
            block = item;
            *found = map;
            stop = true;
        });
    return block;
}

float KeltoSoundFlowModel::getFirstAutomationValue(int slot)
{
    ICFxMidi* map = nullptr;
    AudioProcessor* item = blockWithAutomation(slot, &map);
    if (item == nullptr)
        return 0.0f;
    const int p = map->getParamIndexByAutomation(slot);
    // Power is kept out of the splitter case so that it reports as 1 or 0; a splitter's other
    // parameters are read through getMidiParameter.
    if (p != ICFxMidi::kPowerParam)
        if (auto* splitter = dynamic_cast<Splitter*>(item))
            return splitter->getMidiParameter(p);
    return reportedValue(item, p);
}

std::wstring KeltoSoundFlowModel::getParameterNameIfFoundAutomation(int slot)
{
    ICFxMidi* map = nullptr;
    auto* block = dynamic_cast<CFx*>(blockWithAutomation(slot, &map));
    return block != nullptr ? block->getParameterName(map->getParamIndexByAutomation(slot)) : std::wstring();
}

ICFxMidi* KeltoSoundFlowModel::mappingAt(int section, int row)
{
    AudioProcessorGroup* chain = GetSigpathOfSection(section);
    return chain != nullptr ? dynamic_cast<ICFxMidi*>(chain->itemAt(row)) : nullptr;
}

int KeltoSoundFlowModel::getAutomationIfFound(int section, int row, int param)
{
    ICFxMidi* map = mappingAt(section, row);
    return map != nullptr ? map->getFirstAutomationByIndex(param) : -1;
}

bool KeltoSoundFlowModel::isAutomationSet(int slot)
{
    if (slot == -1)
        return false;
    ICFxMidi* map = nullptr;
    return blockWithAutomation(slot, &map) != nullptr;
}

// Binds slot to the parameter unless another parameter holds it. Say slot 7 is wanted for
// parameter 1 at {0, 2}: if a block visited earlier has slot 7, the walk ends with target null; if
// a later one has it, or {0, 2} has it on parameter 3, conflict is true. The binding goes through
// when slot 7 is free or already on that parameter.
bool KeltoSoundFlowModel::checkAndSetAutomation(int slot, int section, int row, int param)
{
    const SPIndex wanted{section, row};
    ICFxMidi* target = nullptr;
    bool conflict = false;
    forEachMapping(
        [&](const SPIndex& index, AudioProcessor*, ICFxMidi* map, bool& stop)
        {
            if (index == wanted)
                target = map;
            const int bound = map->getParamIndexByAutomation(slot);
            if (bound == -1)
                return;
            conflict = !(index == wanted && bound == param);
            stop = true;
        });
    if (target == nullptr || conflict)
        return false;
    target->clearAutomation(target->getFirstAutomationByIndex(param));
    target->setAutomationForParam(slot, param);
    return true;
}

void KeltoSoundFlowModel::clearAutomation(int slot)
{
    forEachMapping([&](const SPIndex&, AudioProcessor*, ICFxMidi* map, bool&)
                   { map->clearAutomation(slot); });
}

// Finds the first block holding cc, leaving out splitters and mixers. RemoveMidiCommand relies on
// this, so it clears the controller in one block at most and leaves splitter and mixer bindings
// alone.
ICFxMidi* KeltoSoundFlowModel::FindFxDecoWithMidi(int cc)
{
    ICFxMidi* found = nullptr;
    forEachMapping(
        [&](const SPIndex&, AudioProcessor* item, ICFxMidi* map, bool& stop)
        {
            if (item->isSplitter() || item->isMixer() || map->parameterIndexByMidi(cc) == -1)
                return;
            found = map;
            stop = true;
        });
    return found;
}

void KeltoSoundFlowModel::RemoveMidiCommand(int cc)
{
    if (ICFxMidi* map = FindFxDecoWithMidi(cc))
        map->clearMidi(cc);
}
