/*
 * Holds one chain of blocks and its selection, and keeps the selection valid by observing the
 * chain: as a block leaves, EntryRemoved drops it if it was selected. Selection changes reach the
 * observers through SetSelectedFx or clearFxs.
 */
#include "engine/path/SigPath.h"

#include "engine/block/CFx.h"
#include "engine/block/IFxCategory.h"
#include "engine/block/IFxDescriptor.h"

SigPath::SigPath()
{
    fxs.ownsItems = true;
    fxs.Activate();
    fxs.addObserver(this);
}

SigPath::~SigPath()
{
    // Done before fxs is destroyed, so no removal callback reaches a half-destroyed path.
    fxs.removeObserver(this);
}

void SigPath::SetSelectedFx(CFx* fx, int reason)
{
    if (fx == selectedFx)
        return;
    selectedFx = fx;
    notifyObservers([reason](ISigPathObserver* o) { o->selectionChanged(reason); });
}

void SigPath::EntryRemoved(int, cv::audioprocessor::AudioProcessor* item)
{
    // The block is about to be destroyed: never keep it selected.
    if (item != nullptr && dynamic_cast<CFx*>(item) == selectedFx)
        selectedFx = nullptr;
}

void SigPath::clearFxs()
{
    // Read before Clear, since EntryRemoved resets selectedFx without notifying.
    const bool hadSelection = selectedFx != nullptr;
    fxs.Clear(); // forgets the selection as its block goes
    if (hadSelection)
        notifyObservers([](ISigPathObserver* o) { o->selectionChanged(1); });
}

void SigPath::makeSureAtLeastOneFxBeenSelected()
{
    if (selectedFx != nullptr || fxs.count() == 0)
        return;
    CFx* choice = nullptr;
    for (cv::audioprocessor::AudioProcessor* item : fxs.items)
    {
        auto* block = dynamic_cast<CFx*>(item);
        const IFxDescriptor* d = block != nullptr ? block->descriptor() : nullptr;
        IFxCategory* category = d != nullptr ? d->category() : nullptr;
        // There is no break: a later AMP block replaces an earlier one, so of rows 1 and 3 row 3
        // is chosen.
        if (category != nullptr && category->Name() == L"AMP")
            choice = block;
    }
    if (choice == nullptr)
        choice = dynamic_cast<CFx*>(fxs.itemAt(0));
    SetSelectedFx(choice, 1);
}
