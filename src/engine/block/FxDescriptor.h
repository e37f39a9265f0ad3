#pragma once

#include "engine/block/IFxDescriptor.h"

// The descriptor of a registry effect. The identifier may carry a suffix after "!" so that one
// effect can stand under several gear-configuration entries; the effect is the part before it.
class FxDescriptor : public IFxDescriptor
{
public:
    explicit FxDescriptor(const std::wstring& identifier) : id(identifier) {}

    std::wstring name() const override { return id; }
    // A new inactive block of the effect on two channels; throws std::invalid_argument
    // ("invalid fxid") for an identifier the registry lacks.
    CFx* createFx() const override;
    IFxCategory* category() const override;
    void setManager(FxDescriptorManager* m) override { manager = m; }
    std::wstring productId() const override { return name(); }

    FxDescriptorManager* getManager() const noexcept { return manager; }
    // The part of a name before the first "!".
    static std::string baseIdentifier(const std::string& name);

protected:
    std::wstring id;
    FxDescriptorManager* manager = nullptr; // not owned
};
