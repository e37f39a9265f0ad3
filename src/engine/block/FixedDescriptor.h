#pragma once

#include "engine/block/FxCategory.h"
#include "engine/block/IFxDescriptor.h"

// The descriptor of a block kind that the path builds itself (splitter, mixer): it makes no
// blocks, has no manager and is its own category.
class FixedDescriptor : public IFxDescriptor
{
public:
    explicit FixedDescriptor(const wchar_t* name) : id(name), ownCategory(name) {}

    std::wstring name() const override { return id; }
    CFx* createFx() const override { return nullptr; }
    IFxCategory* category() const override { return &ownCategory; }
    void setManager(FxDescriptorManager*) override {}
    std::wstring productId() const override { return id; }

private:
    std::wstring id;
    mutable FxCategory ownCategory;
};
