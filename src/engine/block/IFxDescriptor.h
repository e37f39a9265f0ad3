#pragma once

#include <string>

class CFx;
class IFxCategory;
class FxDescriptorManager;

// Names one kind of block and makes new blocks of that kind. A descriptor outlives every block
// it made.
class IFxDescriptor
{
public:
    virtual std::wstring name() const = 0;
    // A new block owned by the caller, or null.
    virtual CFx* createFx() const = 0;
    virtual ~IFxDescriptor() = default;
    virtual IFxCategory* category() const = 0;
    virtual void setManager(FxDescriptorManager* manager) = 0;
    virtual std::wstring productId() const = 0;
};
