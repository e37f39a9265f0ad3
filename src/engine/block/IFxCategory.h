#pragma once

#include <string>
#include <vector>

class IFxDescriptor;

// A named list of descriptors shown to the user; it does not own them.
class IFxCategory
{
public:
    virtual const std::vector<IFxDescriptor*>& descriptors() const = 0;
    virtual void AddDescriptor(IFxDescriptor* d) = 0;
    virtual void RemoveDescriptor(const IFxDescriptor* d) = 0;
    virtual ~IFxCategory() = default;
    virtual std::wstring Name() const = 0;
    virtual int LabelDisplayMode() const = 0;
};
