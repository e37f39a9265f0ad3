#pragma once

#include "dsp/FxCommon.h"

#include <cstring>

// Test effects registered under "test." identifiers: they make the base class's fades and the
// wrapper's fan-out observable.

// Doubles its input; counts resets and processed blocks.
class ProbeFx : public FxCommon
{
public:
    ProbeFx() { defineParameters(kParameters); }

    void reset() override { ++resets; }

    int realtimeDataSize(int dataId) override { return dataId == 0 ? 4 : 0; }
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override
    {
        if (dataId != 0 || bufferSize != 4)
            return false;
        std::memcpy(buffer, &id, 4);
        return true;
    }
    bool setBinaryData(int dataId, void*, int bufferSize) override
    {
        lastBinary = dataId == 0 ? bufferSize : -1;
        return dataId == 0;
    }

    static constexpr FxParameterSpec kParameters[4] = {};

    int resets = 0;
    int blocks = 0;
    int lastBinary = -1;
    float id = 0.0f; // set by tests to tell instances apart

protected:
    void processBlock(const IFxCommon::ProcessParam& p) noexcept override
    {
        ++blocks;
        for (int c = 0; c < p.iChannels; ++c)
            for (int i = 0; i < p.iFrames; ++i)
                p.out[c][i] = 2.0f * p.in[c][i] + id;
    }
};

class ProbeStereoFx : public ProbeFx
{
public:
    void capability(FxCapability& c) override { c = AllChannels; }
};
