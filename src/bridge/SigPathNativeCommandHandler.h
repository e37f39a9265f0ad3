#pragma once

#include "bridge/NativeCommandHandler.h"

#include <json/json.h>

class SigPathModel;

// The prefix "SigPath": the page's amplifier designer walks and reorders the current custom
// amplifier's own chain. Message thread.
class SigPathNativeCommandHandler : public NativeCommandHandler
{
public:
    // The project amplifier's chain model, which the amplifier keeps across loads; not owned.
    explicit SigPathNativeCommandHandler(SigPathModel* chain = nullptr);

    // An engine block's address as {"high": upper 32 bits, "low": lower 32 bits}, each a signed
    // 32-bit integer, so that the page's doubles keep it exact.
    static Json::Value convertPointerToJsonHighLow(const void* pointer);

    // Set by the editor; no chain answers as an empty one.
    SigPathModel* sigPathModel;

private:
    int count() const;
};
