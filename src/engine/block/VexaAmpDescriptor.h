#pragma once

#include "engine/block/FxDescriptor.h"

// A custom amplifier; its name is the amplifier's identifier.
class VexaAmpDescriptor : public FxDescriptor
{
public:
    using FxDescriptor::FxDescriptor;
    static constexpr const wchar_t* PRODUCT_ID = L"VexaAmp";

    CFx* createFx() const override;
    std::wstring productId() const override { return PRODUCT_ID; }
};
