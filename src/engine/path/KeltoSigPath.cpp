/*
 * Edits and searches a signal path made of a root chain and, inside each splitter, two branch
 * chains. A position is a section and a row; section 0 is the root, and most edits first turn the
 * section into a chain and then act on the row. A splitter in the root works with a mixer that
 * points back to it, so removal and moves treat them together. Structural changes to the pair
 * happen under the root's lock, with disposal after it is released. The selection is a plain
 * pointer, cleared before the item it points to leaves.
 */
#include "engine/path/KeltoSigPath.h"

#include "engine/block/CFxMidiDeco.h"
#include "engine/block/Mixer.h"
#include "engine/block/Splitter.h"

#include <optional>
#include <vector>

using cv::audioprocessor::AudioProcessor;
using cv::audioprocessor::AudioProcessorGroup;
using cv::audioprocessor::ParallelAudioProcessorGroup;

namespace
{
// Casting to void* gives the address of the whole object, so pointers that came through different
// base classes still compare equal. The cast reads the objects, so both must be alive; two nulls
// do not match.
bool sameObject(AudioProcessor* a, AudioProcessor* b)
{
    return a != nullptr && b != nullptr && dynamic_cast<void*>(a) == dynamic_cast<void*>(b);
}

// Whether target is node or stands anywhere inside it (pointer identity only: target may be
// about to go).
bool holds(AudioProcessor* node, AudioProcessor* target)
{
    if (sameObject(node, target))
        return true;
    auto* group = dynamic_cast<AudioProcessorGroup*>(node);
    if (group == nullptr)
        return false;
    for (AudioProcessor* child : group->items)
        if (holds(child, target))
            return true;
    return false;
}

bool isMixerNode(AudioProcessor* p)
{
    return p != nullptr && p->isMixer();
}

bool isSplitterNode(AudioProcessor* p)
{
    return p != nullptr && p->isSplitter();
}
} // namespace

bool KeltoSigPath::isDualPathName(const std::string& id)
{
    // Either name of each half is accepted.
    return id == Splitter::NAME || id == Splitter::OldNAME || id == Mixer::NAME || id == Mixer::OldNAME;
}

KeltoSigPath::KeltoSigPath() : root(new CFxs())
{
    // The root owns its items, which is why removals that must hand an item back use take() or
    // removeLocked() instead of Remove().
    root->ownsItems = true;
    root->Activate();
}

KeltoSigPath::~KeltoSigPath()
{
    delete root;
}

// A null group, a missing item or an item that is no group all give null, so the result of
// nthRootGroup can be passed in unchecked.
AudioProcessorGroup* KeltoSigPath::childGroup(AudioProcessor* group, int j)
{
    auto* g = dynamic_cast<AudioProcessorGroup*>(group);
    return g != nullptr ? dynamic_cast<AudioProcessorGroup*>(g->itemAt(j)) : nullptr;
}

AudioProcessorGroup* KeltoSigPath::nthRootGroup(int n, bool splittersOnly)
{
    for (AudioProcessor* item : root->items)
    {
        const bool counts = splittersOnly ? dynamic_cast<Splitter*>(item) != nullptr
                                          : dynamic_cast<ParallelAudioProcessorGroup*>(item) != nullptr;
        // n is counted down only at matching items: with n = 1 the first match lowers it to 0 and
        // the second is returned.
        if (counts && n-- == 0)
            return dynamic_cast<AudioProcessorGroup*>(item);
    }
    return nullptr;
}

AudioProcessorGroup* KeltoSigPath::GetSigpathOfSection(const int& section)
{
    if (section == 0)
        return root;
    if (section < 0)
        return nullptr;
    // Each splitter takes two sections, odd for its first branch and even for its second. Section
    // 2 gives splitter 0, branch 1; section 3 gives splitter 1, branch 0.
    return childGroup(nthRootGroup((section - 1) / 2, true), (section - 1) % 2);
}

// Numbers sections like GetSigpathOfSection but counts every parallel group in the root, not only
// Splitter objects. The row is not used.
AudioProcessorGroup* KeltoSigPath::SigPathOfItemAtPath(SPIndex index)
{
    if (index.section == 0)
        return root;
    if (index.section < 0)
        return nullptr;
    return childGroup(nthRootGroup((index.section - 1) / 2, false), (index.section - 1) % 2);
}

ParallelAudioProcessorGroup* KeltoSigPath::SplitterAtIndex(int i)
{
    return dynamic_cast<ParallelAudioProcessorGroup*>(root->itemAt(i));
}

// In this method and the two counts below, the mixer is the splitter's parallel group, not the
// Mixer node that follows it.
ParallelAudioProcessorGroup* KeltoSigPath::MixerAtIndex(int i)
{
    return SplitterAtIndex(i);
}

int KeltoSigPath::NumOfSigPathInMixer(int i)
{
    ParallelAudioProcessorGroup* p = isSplitterNode(root->itemAt(i)) ? SplitterAtIndex(i) : nullptr;
    return NumOfSigPathInMixer(p);
}

int KeltoSigPath::NumOfSigPathInMixer(ParallelAudioProcessorGroup* const& p)
{
    return p != nullptr ? p->count() : 0;
}

int KeltoSigPath::NumOfMixer()
{
    int n = 0;
    for (AudioProcessor* item : root->items)
        n += dynamic_cast<Splitter*>(item) != nullptr ? 1 : 0;
    return n;
}

SPIndex KeltoSigPath::PathOfProcessor(AudioProcessor* p)
{
    SPIndex found;
    if (p == nullptr)
        return found;
    ForEachProcessor(
        [&](const SPIndex& index, int row, AudioProcessorGroup* const& chain, bool& stop)
        {
            AudioProcessor* item = chain->itemAt(row);
            // Compares by value with the processors' own operator==, so the first equal item in
            // visiting order wins. Without a match the default SPIndex is returned.
            if (item != nullptr && *item == *p)
            {
                found = index;
                stop = true;
            }
        });
    return found;
}

SPIndex KeltoSigPath::PathOfSelectedProcessor()
{
    return PathOfProcessor(selectedProcessor);
}

// Must run while the leaving item is still alive. A group counts with everything inside it, so
// removing a splitter also clears a selection in its branches. Observers are not told.
void KeltoSigPath::forgetSelectionWithin(AudioProcessor* leaving)
{
    if (holds(leaving, selectedProcessor))
        selectedProcessor = nullptr;
}

bool KeltoSigPath::InsertProcessorAtPath(SPIndex index, AudioProcessor* p)
{
    if (p == nullptr || index.section < 0 || index.row < 0)
        return false;
    AudioProcessorGroup* chain = GetSigpathOfSection(index.section);
    // A row equal to the count appends. On false nothing has been inserted and p stays with the
    // caller.
    if (chain == nullptr || index.row > chain->count())
        return false;
    chain->Insert(index.row, p);
    return true;
}

// With keep the item leaves the chain undestroyed, so the caller needs its own pointer to it
// beforehand. Either half of a dual path, if in the root, takes its partner along through
// removePair.
void KeltoSigPath::RemoveProcessorAtPath(SPIndex index, bool keep)
{
    AudioProcessorGroup* chain = GetSigpathOfSection(index.section);
    AudioProcessor* item = chain != nullptr ? chain->itemAt(index.row) : nullptr;
    if (item == nullptr)
        return;
    if (chain == root && isSplitterNode(item))
        return removePair(index.row, keep);
    // A mixer never stays without its splitter, nor a splitter without its mixer.
    if (chain == root && isMixerNode(item))
        if (auto* mixer = dynamic_cast<Mixer*>(item); mixer != nullptr && mixer->getSplitter() != nullptr)
            if (const int row = rowOf(static_cast<CFx*>(mixer->getSplitter())); row >= 0)
                return removePair(row, keep);
    forgetSelectionWithin(item);
    if (keep)
        chain->take(index.row);
    else
        chain->Remove(index.row);
}

void KeltoSigPath::ReplaceProcessorAtPath(SPIndex index, AudioProcessor* p, bool)
{
    AudioProcessorGroup* chain = GetSigpathOfSection(index.section);
    AudioProcessor* old = chain != nullptr ? chain->itemAt(index.row) : nullptr;
    if (p == nullptr || old == nullptr)
        return;
    forgetSelectionWithin(old);
    // Everything but a splitter in the root is a plain replacement of one row.
    if (chain != root || !isSplitterNode(old))
        return chain->Replace(index.row, p);
    // A splitter's mixer leaves with it.
    root->pushSettingsTo(p);
    const int mixerRow = mixerRowOf(old);
    AudioProcessor* mixer = nullptr;
    {
        ScopeLock hold(root->lock);
        if (mixerRow >= 0)
            mixer = root->removeLocked(mixerRow);
        // Taking out a mixer that stood before the splitter moves the splitter up one row: with
        // the mixer at 1 and the splitter at 2, the new item goes to row 1.
        root->replaceLocked(mixerRow >= 0 && mixerRow < index.row ? index.row - 1 : index.row, p);
    }
    root->dispose(mixer);
    root->dispose(old);
}

int KeltoSigPath::rowOf(AudioProcessor* item)
{
    for (int i = 0; i < root->count(); ++i)
        if (sameObject(root->itemAt(i), item))
            return i;
    return -1;
}

// Finds the mixer by its pointer back to the splitter, not by its position, so other blocks may
// stand between the two. Returns -1 if none points to it.
int KeltoSigPath::mixerRowOf(AudioProcessor* splitter)
{
    for (int i = 0; i < root->count(); ++i)
        if (auto* mixer = dynamic_cast<Mixer*>(root->itemAt(i)))
            if (mixer->getSplitter() != nullptr &&
                sameObject(static_cast<CFx*>(mixer->getSplitter()), splitter))
                return i;
    return -1;
}

void KeltoSigPath::removePair(int index, bool keep)
{
    AudioProcessor* splitter = root->itemAt(index);
    const int mixerRow = mixerRowOf(splitter);
    forgetSelectionWithin(splitter);
    forgetSelectionWithin(root->itemAt(mixerRow));
    AudioProcessor* mixer = nullptr;
    {
        // The mixer may stand anywhere behind or before its splitter; the later row goes first.
        ScopeLock hold(root->lock);
        // Removing a row shifts those behind it. With the splitter at 2 and the mixer at 4, row 4
        // goes first and 2 stays valid; with the mixer at 1, row 2 goes before row 1.
        if (mixerRow > index)
            mixer = root->removeLocked(mixerRow);
        root->removeLocked(index);
        if (mixerRow >= 0 && mixerRow < index)
            mixer = root->removeLocked(mixerRow);
    }
    delete mixer; // made for its splitter, and never left pointing at a splitter that is gone
    if (!keep)
        root->dispose(splitter);
}

int KeltoSigPath::splitterPosition()
{
    for (int i = root->count() - 1; i >= 0; --i)
        if (isSplitterNode(root->itemAt(i)))
            return i;
    return -1;
}

// Returns true only when a splitter moved. A refusal and an ordinary swap of two blocks both
// return false, so false does not mean that nothing changed.
bool KeltoSigPath::exchangeInRoot(int ra, int rb)
{
    AudioProcessor* a = root->itemAt(ra);
    AudioProcessor* b = root->itemAt(rb);
    if (a == nullptr || b == nullptr || a->isMixer() || b->isMixer())
        return false;
    if (!a->isSplitter() && !b->isSplitter())
    {
        root->Exchange(ra, rb);
        return false;
    }
    CFxs::resetBlock(a);
    CFxs::resetBlock(b);
    ScopeLock hold(root->lock);
    // The row just behind the splitter's old place, where its mixer is looked for after the swap.
    // Swapping A and S in A, S, M, B gives S, A, M, B; M is taken from row 2 and put back behind
    // S, giving S, M, A, B.
    const int mixerAt = (a->isSplitter() ? ra : rb) + 1;
    root->exchangeLocked(ra, rb);
    if (isMixerNode(root->itemAt(mixerAt)))
    {
        AudioProcessor* mixer = root->removeLocked(mixerAt);
        root->insertLocked(splitterPosition() + 1, mixer);
    }
    return true;
}

// The two chains must differ, or the same lock would be taken twice. The root is locked even when
// both chains are branches.
void KeltoSigPath::swapAcross(AudioProcessorGroup* x, int rx, AudioProcessorGroup* y, int ry)
{
    // Root first, then the branches in section order, as the audio thread nests them.
    std::optional<ScopeLock> rootHold, first, second;
    rootHold.emplace(root->lock);
    if (x != root)
        first.emplace(x->lock);
    if (y != root)
        second.emplace(y->lock);
    AudioProcessor* a = x->itemAt(rx);
    // replaceLocked hands back the displaced item without destroying it. Between these two calls a
    // stands in both chains, which the held locks hide from processing.
    AudioProcessor* b = y->replaceLocked(ry, a);
    x->replaceLocked(rx, b);
}

bool KeltoSigPath::exchangeAcross(SPIndex a, SPIndex b)
{
    // With the lower section first, only x can be the root, so the check below need look at itemA
    // alone. It also gives swapAcross its branches in section order.
    if (a.section > b.section)
        std::swap(a, b);
    AudioProcessorGroup* x = GetSigpathOfSection(a.section);
    AudioProcessorGroup* y = GetSigpathOfSection(b.section);
    AudioProcessor* itemA = x != nullptr ? x->itemAt(a.row) : nullptr;
    AudioProcessor* itemB = y != nullptr ? y->itemAt(b.row) : nullptr;
    if (itemA == nullptr || itemB == nullptr)
        return false;
    // Neither half of the dual path may move into a branch (it would run inside itself).
    if (x == root && (itemA->isMixer() || itemA->isSplitter()))
        return false;
    swapAcross(x, a.row, y, b.row);
    // True only for a swap between two branches; a swap between the root and a branch has also
    // been made but returns false.
    return x != root;
}

// The result is no success flag: swaps within one branch, equal positions and refusals all return
// false. True comes only from a moved splitter or a swap between branches.
bool KeltoSigPath::Exchange(SPIndex a, SPIndex b)
{
    if (a == b)
        return false;
    if (a.section != b.section)
        return exchangeAcross(a, b);
    if (a.section == 0)
        return exchangeInRoot(a.row, b.row);
    if (AudioProcessorGroup* chain = GetSigpathOfSection(a.section))
        chain->Exchange(a.row, b.row);
    return false;
}

// Refuses when the root already holds a splitter, and then leaves the given one untouched. The
// mixer is made here and starts active if the splitter is.
bool KeltoSigPath::InsertSplitter(int index, ParallelAudioProcessorGroup* const& splitter)
{
    if (splitter == nullptr || NumOfMixer() > 0 || index < 0 || index > root->count())
        return false;
    auto* mixer = new Mixer(dynamic_cast<Splitter*>(splitter));
    if (splitter->IsActive())
        mixer->Activate(false);
    root->pushSettingsTo(splitter);
    root->pushSettingsTo(mixer);
    // Both halves go in under one hold, so no block is processed with a splitter whose mixer is
    // not yet in place. Settings were pushed beforehand to keep the hold short.
    ScopeLock hold(root->lock);
    root->insertLocked(index, splitter);
    root->insertLocked(index + 1, mixer);
    return true;
}

void KeltoSigPath::RemoveSplitter(int index, bool)
{
    if (isSplitterNode(root->itemAt(index)))
        removePair(index, false);
}

void KeltoSigPath::clearFxs()
{
    clearFxs(false);
}

// Walks backwards so that removing a row does not shift the rows still to come, and items inside a
// splitter go before the splitter that holds them.
void KeltoSigPath::clearFxs(bool keepSplitters)
{
    ForEachProcessorReverse(
        [&](int row, AudioProcessorGroup* const& chain, bool&)
        {
            AudioProcessor* item = chain->itemAt(row);
            if (keepSplitters && dynamic_cast<ParallelAudioProcessorGroup*>(item) != nullptr)
                return;
            forgetSelectionWithin(item);
            chain->Remove(row);
        });
}

void KeltoSigPath::setupRoot(AudioProcessorGroup* group)
{
    if (group == nullptr)
        return;
    // Comes first, so observers drop the old selection while its object still exists.
    SetSelectedProcessor(nullptr, 3);
    std::vector<AudioProcessor*> moved;
    // Empties the given group but does not delete it. Taking row 0 each time and appending below
    // keeps the order.
    while (group->count() > 0)
        moved.push_back(group->take(0));
    for (AudioProcessor* item : moved)
        root->pushSettingsTo(item);
    // One swap under the root's lock: the audio thread hears the old path or the new one.
    std::vector<AudioProcessor*> old;
    {
        ScopeLock hold(root->lock);
        while (root->count() > 0)
            old.push_back(root->removeLocked(root->count() - 1));
        for (AudioProcessor* item : moved)
            root->insertLocked(root->count(), item);
    }
    for (AudioProcessor* item : old)
        root->dispose(item);
}

void KeltoSigPath::notifySelection(int reason)
{
    notifyObservers([reason](ISigPathObserver* o) { o->selectionChanged(reason); });
}

// Null, a splitter or a CFxMidiDeco is stored as given. Any other processor is looked up in the
// path, which may select the CFxMidiDeco that compares equal to it instead. Without a match the
// old selection stays, and observers are notified in every case.
void KeltoSigPath::SetSelectedProcessor(AudioProcessor* p, int reason)
{
    if (p == nullptr || dynamic_cast<Splitter*>(p) != nullptr || dynamic_cast<CFxMidiDeco*>(p) != nullptr)
        selectedProcessor = p;
    else
        ForEachFx(
            [&](CFx* const& block, bool& stop)
            {
                auto* deco = dynamic_cast<CFxMidiDeco*>(block);
                if ((deco != nullptr && *deco == *p) || sameObject(block, p))
                {
                    selectedProcessor = block;
                    stop = true;
                }
            });
    notifySelection(reason);
}

void KeltoSigPath::SelectProcessor(const SPIndex& index, int reason)
{
    AudioProcessorGroup* chain = GetSigpathOfSection(index.section);
    AudioProcessor* item = chain != nullptr ? chain->itemAt(index.row) : nullptr;
    // Unlike SetSelectedProcessor, an empty position or an unchanged selection causes no
    // notification.
    if (item == nullptr || item == selectedProcessor)
        return;
    selectedProcessor = item;
    notifySelection(reason);
}

// Gives each root item before the contents of its branches. The item is read again after its
// visit, so a visitor must not destroy it; removals belong in ForEachProcessorReverse.
void KeltoSigPath::ForEachProcessor(const ProcessorVisitor& visit)
{
    bool stop = false;
    int splitters = 0;
    AudioProcessorGroup* const rootChain = root;
    for (int i = 0; i < root->count() && !stop; ++i)
    {
        AudioProcessor* item = root->itemAt(i);
        visit({0, i}, i, rootChain, stop);
        if (stop || !isSplitterNode(item))
            continue;
        for (int j = 0; j < 2 && !stop; ++j)
        {
            AudioProcessorGroup* const branch = childGroup(item, j);
            // The inverse of the split in GetSigpathOfSection: the first splitter's branches are
            // sections 1 and 2, the second's 3 and 4.
            for (int k = 0; branch != nullptr && k < branch->count() && !stop; ++k)
                visit({2 * splitters + j + 1, k}, k, branch, stop);
        }
        ++splitters;
    }
}

// Visits contents before containers and later rows before earlier ones, so the visitor may remove
// the row it is given. For A, S with branches X and Y, then M, the order is M, Y, second branch,
// X, first branch, S, A.
void KeltoSigPath::ForEachProcessorReverse(const ReverseVisitor& visit)
{
    bool stop = false;
    AudioProcessorGroup* const rootChain = root;
    for (int i = root->count() - 1; i >= 0 && !stop; --i)
    {
        AudioProcessor* item = root->itemAt(i);
        if (auto* splitter = isSplitterNode(item) ? dynamic_cast<AudioProcessorGroup*>(item) : nullptr)
            for (int j = splitter->count() - 1; j >= 0 && !stop; --j)
            {
                AudioProcessorGroup* const branch = childGroup(splitter, j);
                for (int k = branch != nullptr ? branch->count() - 1 : -1; k >= 0 && !stop; --k)
                    visit(k, branch, stop);
                if (!stop)
                    visit(j, splitter, stop);
            }
        if (!stop)
            visit(i, rootChain, stop);
    }
}

// Gives only items that are CFx. A splitter is not given itself; the blocks of its two branches
// come in its place.
void KeltoSigPath::ForEachFx(const FxVisitor& visit)
{
    bool stop = false;
    auto give = [&](AudioProcessor* item)
    {
        if (auto* block = dynamic_cast<CFx*>(item))
            visit(block, stop);
    };
    for (int i = 0; i < root->count() && !stop; ++i)
    {
        AudioProcessor* item = root->itemAt(i);
        if (!isSplitterNode(item))
        {
            give(item);
            continue;
        }
        for (int j = 0; j < 2 && !stop; ++j)
            if (AudioProcessorGroup* branch = childGroup(item, j))
                for (int k = 0; k < branch->count() && !stop; ++k)
                    give(branch->itemAt(k));
    }
}

void KeltoSigPath::ForEachSplitter(const SplitterVisitor& visit)
{
    bool stop = false;
    for (int i = 0; i < root->count() && !stop; ++i)
        if (auto* splitter = dynamic_cast<Splitter*>(root->itemAt(i)))
            visit(i, splitter, stop);
}
