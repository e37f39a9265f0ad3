/*
 * Keeps at most one child switched on by listening to each child's event. A child that switches
 * itself on becomes the active item and the others are switched off, while SetActiveItem() makes
 * the same change from outside. Both raise a flag meanwhile, because switching a child fires the
 * event that leads back here.
 */
#include "engine/graph/ExclusiveAudioProcessorGroup.h"

namespace cv::audioprocessor
{
void ExclusiveAudioProcessorGroup::watch(AudioProcessor* child)
{
    if (child != nullptr)
        child->event().add([this, child] { onChildActiveItemChanged(child); }, this);
}

void ExclusiveAudioProcessorGroup::unwatch(int i)
{
    AudioProcessor* child = itemAt(i);
    if (child == nullptr)
        return;
    // Removes only this group's callbacks; other listeners on the child stay.
    child->event().remove(this);
    if (child == activeItem) // never keep a pointer to a child that has left
        activeItem = nullptr;
}

void ExclusiveAudioProcessorGroup::SetActiveItem(AudioProcessor* child)
{
    if (child == activeItem)
        return;
    // Without the flag, Activate() and Deactivate() would re-enter onChildActiveItemChanged() in
    // the middle of the change.
    changing = true;
    if (activeItem != nullptr)
        activeItem->Deactivate();
    activeItem = child;
    if (child != nullptr)
        child->Activate();
    changing = false;
}

void ExclusiveAudioProcessorGroup::onChildActiveItemChanged(AudioProcessor* child)
{
    // Switching off is ignored, so a group may have no child on.
    if (changing || child == nullptr || !child->IsActive() || child == activeItem)
        return;
    activeItem = child;
    changing = true;
    for (int k = count() - 1; k >= 0; --k)
        if (AudioProcessor* other = itemAt(k); other != nullptr && other != child)
            other->Deactivate();
    changing = false;
}

void ExclusiveAudioProcessorGroup::Insert(int i, AudioProcessor* const& child)
{
    watch(child);
    // A child that arrives switched on takes over, and the previous active item is switched off
    // before the newcomer joins the list.
    if (child != nullptr && child->IsActive())
        SetActiveItem(child);
    ParallelAudioProcessorGroup::Insert(i, child);
}

void ExclusiveAudioProcessorGroup::Replace(int i, AudioProcessor* const& child)
{
    // Must come before the base call, while the old child can still be found at position i.
    unwatch(i);
    watch(child);
    ParallelAudioProcessorGroup::Replace(i, child);
}

void ExclusiveAudioProcessorGroup::Remove(int i)
{
    unwatch(i);
    ParallelAudioProcessorGroup::Remove(i);
}
} // namespace cv::audioprocessor
