/*
 * Removes a descriptor from a category by name, not address; only the first match goes, and null
 * is ignored.
 */
#include "engine/block/FxCategory.h"

#include "engine/block/IFxDescriptor.h"

#include <algorithm>

void FxCategory::RemoveDescriptor(const IFxDescriptor* d)
{
    if (d == nullptr)
        return;
    const std::wstring wanted = d->name();
    auto found =
        std::find_if(list.begin(), list.end(), [&](IFxDescriptor* e) { return e->name() == wanted; });
    if (found != list.end())
        list.erase(found);
}
