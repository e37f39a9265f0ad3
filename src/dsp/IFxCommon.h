#pragma once

#include <cstdint>
#include <string>

// How many channels one effect instance processes.
enum FxCapability : int32_t
{
    Mono = 1,        // one instance per channel; the host makes one per channel
    AllChannels = 2, // one instance takes every channel of the block
};

// The interface every effect implements. The slot order is fixed; keep it.
// Parameters are floats addressed by index, normalised to 0..1 as a rule. Sizes are bytes.
class IFxCommon
{
public:
    struct ProcessParam
    {
        int32_t iChannels = 0;
        int32_t iFrames = 0;
        float** in = nullptr;
        float** out = nullptr;       // may alias in
        float** sideChain = nullptr; // input of the enclosing serial group; read only

        // Channel c alone, as a one-channel block.
        ProcessParam channel(int c) const noexcept
        {
            return {1, iFrames, in + c, out + c, sideChain != nullptr ? sideChain + c : nullptr};
        }
    };

    virtual ~IFxCommon() = default;
    virtual void setParameter(int index, float value) = 0;
    virtual float getParameter(int index) = 0;
    virtual std::wstring getParameterText(int index) = 0;
    virtual int getNumParameters() = 0;
    virtual void reset() = 0;
    virtual std::wstring getParameterName(int index) = 0;
    virtual void fxOnSampleRateChanged() = 0;
    virtual void setSampleRate(float rate) = 0;
    // Audio thread.
    virtual void process(const ProcessParam& p) noexcept = 0;
    virtual void powerOn(bool on) = 0;
    virtual float bpm() = 0;
    virtual void setBpm(float bpm) = 0;
    virtual void onBpmChanged() {}
    virtual void capability(FxCapability& c) = 0;
    virtual bool getRealtimeData(int dataId, void* buffer, int bufferSize) = 0;
    virtual int realtimeDataSize(int dataId) = 0;
    virtual bool getBinaryData(int dataId, void* buffer, int bufferSize) = 0;
    virtual int getBinaryDataSize(int dataId) = 0;
    virtual bool setBinaryData(int dataId, void* buffer, int bufferSize) = 0;
    // Audio thread. p holds two channels: channel 0 for this instance, channel 1 for `twin`, a
    // second instance of the same effect. An effect that can run both in one pass (so that the
    // two channels' recursions overlap) does so and returns true; each channel's output is then
    // what that instance's process() gives. No channel buffer may alias another channel's.
    // Default: false, nothing touched.
    virtual bool processWithTwin(IFxCommon& twin, const ProcessParam& p) noexcept
    {
        (void)twin;
        (void)p;
        return false;
    }
};
