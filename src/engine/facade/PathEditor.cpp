/*
 * Turns requests that name a section and a row into changes of the path or of the block found
 * there. Structural edits go through the model; power, parameters and texts go straight to the
 * block that `lookup` returns. A new block passes from descriptor to pooled effect to
 * `CFxMidiDeco` wrapper and gets its power state before it is inserted. Moves and the dual path
 * take a block off with the flag true, because the same pointer is inserted again afterwards; with
 * false the block is not used again. Since each insertion or removal shifts the later rows, the
 * order of the steps decides which address is right for the next one.
 */
#include "engine/facade/PathEditor.h"

#include "engine/block/CFxMidiDeco.h"
#include "engine/block/CFxs.h"
#include "engine/block/FxDescriptorManager.h"
#include "engine/block/FxPool.h"
#include "engine/block/Mixer.h"
#include "engine/block/ParameterRefusal.h"
#include "engine/block/Splitter.h"
#include "engine/block/VexaAmpDescriptor.h"
#include "engine/block/VexaDistDescriptor.h"
#include "engine/facade/KeltoGlobalSettingsManager.h"
#include "engine/path/KeltoSoundFlowModel.h"
#include "engine/services/CustomModelBlocks.h"
#include "engine/services/EngineServices.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/ProductHelper.h"
#include "model/Utf8Conversion.h"

#include <algorithm>
#include <cstring>

using cv::audioprocessor::AudioProcessor;
using cv::audioprocessor::AudioProcessorGroup;

namespace
{
constexpr float kNewBranchPan = 0.5f;
constexpr float kNewBranchGain = 0.76f; // about -6 dB, the mixer effect's default level

// Accepts null, which counts as an ordinary item.
bool isDualPathItem(AudioProcessor* item)
{
    return item != nullptr && (item->isSplitter() || item->isMixer());
}

CFxs* newBranch()
{
    auto* chain = new CFxs();
    // The chain has to own its items, as the blocks put on it are raw pointers that nothing else
    // here keeps.
    chain->ownsItems = true;
    chain->Activate();
    return chain;
}

void addBranch(Splitter& splitter, int j, CFxs* chain)
{
    // Pan, gain and the enabled flag are set before the chain goes in, so the branch does not
    // start with other settings.
    splitter.setPan(j, kNewBranchPan);
    splitter.setGain(j, kNewBranchGain);
    splitter.setEnabled(j, true);
    AudioProcessor* node = chain;
    splitter.Insert(j, node);
}
} // namespace

PathEditor::PathEditor(KeltoSoundFlowModel& m, KeltoGlobalSettingsManager& s)
    : model(m), settings(s), lookup(m)
{
}

IFxDescriptor* PathEditor::registerCustom(Kind kind, const std::string& id)
{
    // The identifier selects a folder: only a plain folder name is looked for.
    if (!ProductHelper::isSafeName(id))
        return nullptr;
    ICustomFxServices& custom = EngineServices::customFxServices();
    const bool present = kind == Kind::Amp ? custom.isVexaAmpWithId(id, "data.json")
                                           : custom.isVexaDistWithId(id, "data.json");
    if (!present)
        return nullptr;
    FxDescriptorManager* manager = model.getDescriptorManager();
    IFxDescriptor* d = kind == Kind::Amp ? static_cast<IFxDescriptor*>(new VexaAmpDescriptor(utf8toWStr(id)))
                                         : new VexaDistDescriptor(utf8toWStr(id));
    d->setManager(manager);
    manager->AddDescriptor(d);
    // The result is looked up again by identifier, so the caller gets what the manager now has
    // under that name, or null.
    return manager->getFxProvider(id);
}

IFxDescriptor* PathEditor::descriptorFor(Kind kind, const std::string& descriptor, const std::string& ampId,
                                         const std::string& distortionId)
{
    FxDescriptorManager* manager = model.getDescriptorManager();
    // The splitter and mixer names are refused here, since those two come onto the path as a dual
    // path and not as single blocks.
    if (kind == Kind::Plain)
        return KeltoSigPath::isDualPathName(descriptor) ? nullptr : manager->getFxProvider(descriptor);
    // A custom model is searched for in steps: a descriptor already known, then one registered
    // from its folder. After that an unknown amplifier falls back to the first amplifier
    // descriptor, while an unknown pedal gives null and `NewFx` refuses it.
    const std::string& id = kind == Kind::Amp ? ampId : distortionId;
    if (IFxDescriptor* d = manager->getFxProvider(id))
        return d;
    if (IFxDescriptor* d = registerCustom(kind, id))
        return d;
    return kind == Kind::Amp ? model.getFirstAmpDescriptor() : nullptr;
}

CFxMidiDeco* PathEditor::makeBlock(IFxDescriptor* d, bool forceNew)
{
    // The wrapper shares the pooled effect. It is returned as a raw pointer, so the caller has to
    // put it on a chain.
    std::shared_ptr<CFx> inner = FxPool::sharedInstance().CreateFxOrLog(d, forceNew);
    return inner ? new CFxMidiDeco(inner) : nullptr;
}

bool PathEditor::isInsertionPoint(int s, int r, AudioProcessor* leaving)
{
    AudioProcessorGroup* chain = model.GetSigpathOfSection(s);
    if (chain == nullptr || r < 0)
        return false;
    // A row equal to the count is allowed and appends. For a move inside one chain the block
    // itself is not counted: in a chain of 4, row 3 is the last valid target, while a block from
    // another chain may go to row 4.
    int count = chain->count();
    for (AudioProcessor* item : chain->items)
        if (leaving != nullptr && dynamic_cast<void*>(item) == dynamic_cast<void*>(leaving))
            --count; // it leaves before it is inserted again
    return r <= count;
}

void PathEditor::NewFx(int s, int r, const std::string& descriptor, const std::string& ampId,
                       const std::string& distortionId, bool replace)
{
    const Kind kind = descriptor == CustomModelBlocks::kAmpProduct     ? Kind::Amp
                      : descriptor == CustomModelBlocks::kPedalProduct ? Kind::Pedal
                                                                       : Kind::Plain;
    IFxDescriptor* d = descriptorFor(kind, descriptor, ampId, distortionId);
    // Both checks come before the block is made, so a refused request leaves nothing to clean up.
    if (d == nullptr || !isInsertionPoint(s, r))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] NewFx: cannot place %s at %d %d",
                             descriptor.c_str(), s, r);
        return;
    }
    CFxMidiDeco* block = makeBlock(d, kind != Kind::Plain);
    if (block == nullptr)
        return;
    // Has to be read before the insertion, after which this address names the new block.
    CFx* replaced = replace ? lookup.getFxFromSigPath(s, r) : nullptr;
    // An added block starts switched on. A replacing one takes over the power state of the old
    // block, and is off if there was none at the address.
    if (!replace || (replaced != nullptr && replaced->IsActive()))
        block->Activate(false);
    else
        block->Deactivate(); // a pooled block may still be on
    block->uniqueid = ProductHelper::getUUID();
    model.InsertProcessorAtPath({s, r}, block);
    // The insertion moved the old block down by one: replacing row 3 puts the new block at 3 and
    // removes row 4.
    if (replace)
        model.RemoveProcessorAtPath({s, r + 1}, false);
    // Comes after the insertion, so that the global bypass settings are applied to a path that
    // already holds the new amplifier.
    if (kind == Kind::Amp)
        settings.applyBypassStatus();
}

bool PathEditor::ActivateFx(int s, int r)
{
    CFx* block = lookup.getFxFromSigPath(s, r);
    if (block == nullptr)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "Not able to activate fx");
        return false;
    }
    block->Activate(false);
    return true;
}

bool PathEditor::DeactivateFx(int s, int r)
{
    CFx* block = lookup.getFxFromSigPath(s, r);
    if (block == nullptr)
        return false;
    block->Deactivate();
    return true;
}

bool PathEditor::IsActive(int s, int r)
{
    CFx* block = lookup.getFxFromSigPath(s, r);
    // False stands for a missing block as well as for one that is off; just the missing one is
    // logged.
    if (block == nullptr)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "Not able to check if fx is active");
        return false;
    }
    return block->IsActive();
}

bool PathEditor::SetSelected(int s, int r)
{
    CFx* block = lookup.getFxFromSigPath(s, r);
    if (block == nullptr)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "Not able to found selected fx");
        return false;
    }
    model.SetSelectedProcessor(block, 0);
    return true;
}

void PathEditor::SetFxParameter(int s, int r, int id, float value)
{
    // The identifier and value are checked before the address is looked up, so a refused value
    // does not reach a block.
    if (!ParameterRefusal::admit("SetFxParameter", id, value))
        return;
    if (CFx* block = lookup.getFxFromSigPath(s, r))
        block->setParameter(id, value);
}

std::string PathEditor::GetFxParameterText(int s, int r, int id)
{
    CFx* block = lookup.getFxFromSigPath(s, r);
    return block != nullptr ? wstrToUtf8(block->getParameterText(id)) : "";
}

float PathEditor::GetFxRealtimeData(int s, int r, int id)
{
    CFx* block = lookup.getFxFromSigPath(s, r);
    if (block == nullptr)
        return 0.0f;
    float buffer[8] = {};
    // The size the block reports is limited to 0 to 32 bytes. A report of 64 is cut to 32, and
    // with a negative or zero size nothing is asked for and the result stays 0.
    const int bytes = std::clamp(block->realtimeDataSize(id), 0, static_cast<int>(sizeof(buffer)));
    block->getRealtimeData(id, buffer, bytes);
    return buffer[0];
}

bool PathEditor::ExchangeFx(int s1, int r1, int s2, int r2)
{
    return model.Exchange({s1, r1}, {s2, r2});
}

void PathEditor::ChangeFxPath(int s, int r, int toS, int toR)
{
    CFx* block = lookup.getFxFromSigPath(s, r);
    if (block == nullptr)
        return;
    if (isDualPathItem(block) || !isInsertionPoint(toS, toR, block))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] ChangeFxPath: cannot move %d %d to %d %d", s, r,
                             toS, toR);
        return;
    }
    // The target was checked beforehand, and its row counts with the block already gone: moving
    // row 1 of 4 to row 3 leaves 3 blocks and then appends. Should the insertion still be refused,
    // the block returns to its old row, as otherwise no chain would hold it.
    model.RemoveProcessorAtPath({s, r}, true);
    if (!model.InsertProcessorAtPath({toS, toR}, block))
        model.InsertProcessorAtPath({s, r}, block);
}

void PathEditor::Remove(int s, int r)
{
    model.RemoveProcessorAtPath({s, r}, false);
}

void PathEditor::SelectChannel(int channel)
{
    model.ForEachSplitter(
        [channel](int, Splitter* const& splitter, bool&)
        {
            // The wanted branch is enabled before the other is disabled, so there is no moment
            // with both off. Channel 2 changes nothing when the splitter has a single branch, and
            // a channel other than 1 or 2 enables all branches.
            const bool two = splitter->count() >= 2;
            if (channel == 1)
            {
                splitter->setEnabled(0, true);
                if (two)
                    splitter->setEnabled(1, false);
            }
            else if (channel == 2)
            {
                if (two)
                {
                    splitter->setEnabled(1, true);
                    splitter->setEnabled(0, false);
                }
            }
            else
                for (int k = 0; k < splitter->count(); ++k)
                    splitter->setEnabled(k, true);
        });
}

void PathEditor::ToggleDualPath()
{
    if (lookup.getFxFromSigPath(1, 0) != nullptr)
        TurnOffDualPath();
    else
        TurnOnDualPath();
}

CFxs* PathEditor::buildPathB(CFxMidiDeco* amplifier)
{
    CFxs* chain = newBranch();
    // The second amplifier is made from the same descriptor and takes no parameter values from the
    // first. If it cannot be made, path B stays empty and the dual path is still set up.
    IFxDescriptor* d = model.getDescriptorManager()->getFxProvider(amplifier->name());
    if (CFxMidiDeco* second = d != nullptr ? makeBlock(d, false) : nullptr)
    {
        second->Activate(false); // keeps an empty unique id; a save gives it one
        AudioProcessor* node = second;
        chain->Insert(0, node);
    }
    return chain;
}

void PathEditor::TurnOnDualPath()
{
    CFxs* root = model.getRoot();
    int a = 0;
    // Finds the first amplifier on the root chain, the one that will move to path A. Without one
    // there is no dual path.
    while (a < root->count() && !SigPathLookup::isAmplifierBlock(root->itemAt(a)))
        ++a;
    if (a == root->count())
        return;
    CFxMidiDeco* amplifier = SigPathLookup::effectBlock(root->itemAt(a));
    auto splitter = std::make_unique<Splitter>();
    // Path A starts empty because the amplifier is still on the root chain; path B is filled
    // before the splitter is inserted.
    addBranch(*splitter, 0, newBranch());
    addBranch(*splitter, 1, buildPathB(amplifier));
    splitter->Activate(false);
    cv::audioprocessor::ParallelAudioProcessorGroup* group = splitter.get();
    if (model.InsertSplitter(a + 1, group))
        splitter.release(); // the path holds it now; a refused one is discarded
    // With the amplifier at row 2 the splitter goes in at 3 and moves up to 2 once the amplifier
    // leaves. The amplifier then becomes the first block of path A, or returns to row 2 if that
    // insertion is refused.
    model.RemoveProcessorAtPath({0, a}, true);
    if (!model.InsertProcessorAtPath({1, 0}, amplifier))
        model.InsertProcessorAtPath({0, a}, amplifier);
}

void PathEditor::TurnOffDualPath()
{
    int p = -1;
    Splitter* splitter = lookup.firstSplitter(&p);
    if (splitter == nullptr)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "Error, no dual path found, not able to turn off");
        return;
    }
    CFxs* pathA = SigPathLookup::branch(splitter, 0);
    if (pathA == nullptr)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "Error, no sigpath in splitter");
        return;
    }
    const int n = pathA->count();
    // Taking the last block first and inserting each at the splitter's row keeps their order. With
    // the splitter at 2 and blocks X, Y, Z, first Z goes to 2, then Y and X in front of it. The
    // splitter is pushed down by one each time and ends at 2 + 3 = 5, which is the row removed at
    // the end.
    for (int k = n - 1; k >= 0; --k)
    {
        AudioProcessor* block = pathA->itemAt(k);
        model.RemoveProcessorAtPath({1, k}, true);
        model.InsertProcessorAtPath({0, p}, block);
    }
    CFxs* pathB = SigPathLookup::branch(splitter, 1);
    // Path B is dropped, not moved. Row 0 is removed repeatedly as the rest moves up, and the
    // lookup stops the loop if the first item cannot be reached by address.
    while (pathB != nullptr && pathB->count() > 0 && lookup.getFxFromSigPath(2, 0) != nullptr)
        model.RemoveProcessorAtPath({2, 0}, false);
    model.RemoveSplitter(p + n, false);
}

void PathEditor::SetSplitterParams(int param, float value, int& automationSlot)
{
    // Set first, so that the caller reads -1 when there is no splitter or the value is refused.
    automationSlot = -1;
    Splitter* splitter = lookup.firstSplitter();
    if (splitter == nullptr || !ParameterRefusal::admit("SetSplitterParams", param, value))
        return;
    splitter->setDspSplitterParam(param, value);
    automationSlot = splitter->getFirstAutomationByIndex(param);
}

void PathEditor::SetMixerParams(int type, float value, int& automationSlot)
{
    Mixer* mixer = lookup.firstMixer();
    if (mixer == nullptr || !ParameterRefusal::admit("SetMixerParams", type, value))
        return;
    static const char* const logged[7] = {"Set Ch1 gain", "Set Ch1 pan",   "Set Ch1 delay", "Set Ch2 gain",
                                          "Set Ch2 pan",  "Set Ch2 delay", "toggle link"};
    // The range check also guards the index into `logged`. Types 0 to 2 belong to channel 1, 3 to
    // 5 to channel 2 and 6 is the link, so type 4 is the pan of channel 2.
    if (type >= 0 && type < 7)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "%s", logged[type]);
        mixer->setParameter(type, value); // the mixer's parameters are the splitter's settings
    }
    automationSlot = mixer->getFirstAutomationByIndex(type);
}
