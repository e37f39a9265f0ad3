/*
 * Resolves section and row addresses to blocks and finds splitters, mixers and amplifiers by
 * walking the root chain. Kinds are told apart by dynamic_cast, so a null item simply fails each
 * test. Splitter children are reached through branch(), where branch j corresponds to section j +
 * 1. Nothing is cached: each call reads the chains as they stand, and the pointers returned are
 * borrowed from them.
 */
#include "engine/facade/SigPathLookup.h"

#include "engine/block/CFxMidiDeco.h"
#include "engine/block/CFxs.h"
#include "engine/block/Mixer.h"
#include "engine/block/Splitter.h"
#include "engine/path/KeltoSoundFlowModel.h"
#include "engine/services/CustomModelBlocks.h"
#include "engine/services/IVexaAmpBlock.h"
#include "model/CVLogWithSrcLocation.h"

using cv::audioprocessor::AudioProcessor;

CFx* SigPathLookup::getFxFromSigPath(int s, int r) const
{
    CFxs* root = model.getRoot();
    // The root chain returns whatever block stands at the row, including a splitter or mixer,
    // which the branch search below filters out.
    if (s == 0)
        return dynamic_cast<CFx*>(root->itemAt(r));
    if (s != 1 && s != 2)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "bad path index %d %d", s, r);
        return nullptr;
    }
    for (int i = 0; i < root->count(); ++i)
    {
        auto* splitter = dynamic_cast<Splitter*>(root->itemAt(i));
        if (splitter == nullptr)
            continue;
        CFxs* chain = branch(splitter, s - 1);
        // A missing branch or a row beyond its end gives null without a log entry.
        if (chain == nullptr || !chain->validIndex(r))
            return nullptr;
        if (CFxMidiDeco* block = effectBlock(chain->itemAt(r)))
            return block;
    }
    CVLogWithSrcLocation(__FILE__, __LINE__, "No dual path");
    return nullptr;
}

CFxMidiDeco* SigPathLookup::effectAt(int s, int r) const
{
    return effectBlock(getFxFromSigPath(s, r));
}

IVexaAmpBlock* SigPathLookup::getAmpOnSigPath(int s, int r) const
{
    // The root lookup can return a splitter or mixer, so it is narrowed to effect blocks here;
    // branch results are already narrowed. Null reaches ampOf when the address holds no effect
    // block, so ampOf has to accept it.
    CFx* block = s == 0 ? effectBlock(model.getRoot()->itemAt(r)) : getFxFromSigPath(s, r);
    return CustomModelBlocks::ampOf(block);
}

IVexaDistBlock* SigPathLookup::getDistOnSigPath(int s, int r) const
{
    CFx* block = s == 0 ? effectBlock(model.getRoot()->itemAt(r)) : getFxFromSigPath(s, r);
    return CustomModelBlocks::pedalOf(block);
}

Splitter* SigPathLookup::firstSplitter(int* row) const
{
    CFxs* root = model.getRoot();
    for (int i = 0; i < root->count(); ++i)
        if (auto* splitter = dynamic_cast<Splitter*>(root->itemAt(i)))
        {
            // The row is written only when a splitter is found; otherwise the caller's variable
            // keeps its value.
            if (row != nullptr)
                *row = i;
            return splitter;
        }
    return nullptr;
}

Mixer* SigPathLookup::firstMixer() const
{
    CFxs* root = model.getRoot();
    for (int i = 0; i < root->count(); ++i)
        if (auto* mixer = dynamic_cast<Mixer*>(root->itemAt(i)))
            return mixer;
    return nullptr;
}

CFxs* SigPathLookup::branch(Splitter* splitter, int j)
{
    return splitter != nullptr ? dynamic_cast<CFxs*>(splitter->itemAt(j)) : nullptr;
}

bool SigPathLookup::isSelected(AudioProcessor* item) const
{
    AudioProcessor* selected = model.selected();
    // Casting to void* gives the start of the complete object, so pointers to different base parts
    // of one block still match. The null tests keep an empty item from matching when nothing is
    // selected.
    return item != nullptr && selected != nullptr &&
           dynamic_cast<void*>(item) == dynamic_cast<void*>(selected);
}

CFxMidiDeco* SigPathLookup::effectBlock(AudioProcessor* item)
{
    return dynamic_cast<CFxMidiDeco*>(item);
}

bool SigPathLookup::isAmplifierBlock(AudioProcessor* item)
{
    CFxMidiDeco* block = effectBlock(item);
    // The block's own flag is enough; its custom kind is looked up only when the flag is not set.
    return block != nullptr &&
           (block->isFxAmp() || CustomModelBlocks::kindOf(block) == CustomModelBlocks::Kind::Amp);
}

void SigPathLookup::forEachCustomAmp(const AmpVisitor& visit) const
{
    // Null items and blocks without a custom amplifier are dropped here, so the visitor can take a
    // reference to the amplifier.
    auto offer = [&](AudioProcessor* item, int section)
    {
        CFxMidiDeco* block = effectBlock(item);
        if (IVexaAmpBlock* amp = CustomModelBlocks::ampOf(block))
            visit(block, *amp, section);
    };
    CFxs* root = model.getRoot();
    for (int i = 0; i < root->count(); ++i)
    {
        AudioProcessor* item = root->itemAt(i);
        auto* splitter = dynamic_cast<Splitter*>(item);
        if (splitter == nullptr)
        {
            offer(item, 0);
            continue;
        }
        // The branches are walked at the splitter's position, before the root items behind it.
        // Branch 0 is visited as section 1 and branch 1 as section 2.
        for (int j = 0; j < splitter->count(); ++j)
            if (CFxs* chain = branch(splitter, j))
                for (int k = 0; k < chain->count(); ++k)
                    offer(chain->itemAt(k), j + 1);
    }
}

void SigPathLookup::ampPair(CFxMidiDeco*& amp1, CFxMidiDeco*& amp2) const
{
    amp1 = amp2 = nullptr;
    // Each visit overwrites the earlier one, so the last amplifier stays. With amplifiers at root
    // row 0 and in path A, amp1 ends as the one in path A, unless another follows the splitter in
    // the root chain.
    forEachCustomAmp([&](CFxMidiDeco* block, IVexaAmpBlock&, int section)
                     { (section <= 1 ? amp1 : amp2) = block; });
}
