#pragma once

#include <string>

class IFxDescriptor;

class IFxDescriptorProvider
{
public:
    virtual ~IFxDescriptorProvider() = default;
    // The descriptor of that identifier, or null.
    virtual IFxDescriptor* getFxProvider(const std::string& id) = 0;
};
