#pragma once

#include "engine/block/IFxCategory.h"

// The descriptors are not owned: one descriptor may stand in several categories.
class FxCategory : public IFxCategory
{
public:
    explicit FxCategory(const std::wstring& categoryName) : name(categoryName) {}

    const std::vector<IFxDescriptor*>& descriptors() const override { return list; }
    void AddDescriptor(IFxDescriptor* d) override { list.push_back(d); }
    void RemoveDescriptor(const IFxDescriptor* d) override;
    std::wstring Name() const override { return name; }
    int LabelDisplayMode() const override { return labelDisplayMode; }
    void setLabelDisplayMode(int mode) noexcept { labelDisplayMode = mode; }

private:
    std::vector<IFxDescriptor*> list;
    std::wstring name;
    int labelDisplayMode = 0; // 1 for the category "Amp"
};
