#pragma once

#include "engine/block/FxDescriptor.h"

// A custom pedal; its name is the pedal's identifier.
class VexaDistDescriptor : public FxDescriptor
{
public:
    using FxDescriptor::FxDescriptor;
    // The product identifier of custom pedals (the pedal block's PRODUCT_ID).
    static constexpr const wchar_t* PRODUCT_ID = L"VexaDistortion";

    CFx* createFx() const override;
    std::wstring productId() const override { return PRODUCT_ID; }
};
