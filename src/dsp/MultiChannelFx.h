#pragma once

#include "dsp/IFxCommon.h"

#include <string>

namespace DSPLib
{
// Drives one registry effect over the engine's channels as a single IFxCommon: one instance
// per channel (at most two) for a Mono effect, one instance for an AllChannels effect. Two
// instances of an effect with a twin path run in one pass (IFxCommon::processWithTwin).
// Calls must not overlap; the owning block serialises them.
class MultiChannelFx : public IFxCommon
{
public:
    static constexpr int kMaxInstances = 2;

    // Throws std::invalid_argument("invalid fxid") for an identifier the registry lacks.
    explicit MultiChannelFx(const std::string& id);
    ~MultiChannelFx() override;

    MultiChannelFx(const MultiChannelFx&) = delete;
    MultiChannelFx& operator=(const MultiChannelFx&) = delete;

    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    std::wstring getParameterText(int index) override;
    int getNumParameters() override;
    void reset() override;
    std::wstring getParameterName(int index) override;
    void fxOnSampleRateChanged() override;
    void setSampleRate(float rate) override;
    void process(const ProcessParam& p) noexcept override;
    void powerOn(bool on) override;
    float bpm() override;
    void setBpm(float bpm) override;
    void capability(FxCapability& c) override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;
    bool getBinaryData(int dataId, void* buffer, int bufferSize) override;
    int getBinaryDataSize(int dataId) override;
    bool setBinaryData(int dataId, void* buffer, int bufferSize) override;

    // Per-channel forms: address the instance of one channel only; a channel without an
    // instance gives a neutral answer (0, empty text, false).
    virtual void setParameter(int index, float value, int channel);
    virtual float getParameter(int index, int channel);
    virtual std::wstring getParameterText(int index, int channel);
    virtual bool getRealtimeData(int dataId, void* buffer, int bufferSize, int channel);
    virtual int realtimeDataSize(int dataId, int channel);
    virtual bool getBinaryData(int dataId, void* buffer, int bufferSize, int channel);
    virtual int getBinaryDataSize(int dataId, int channel);
    virtual bool setBinaryData(int dataId, void* buffer, int bufferSize, int channel);

    // Not while a block is being processed. A Mono effect accepts 1 or 2 channels; other
    // counts are refused (returns false) and leave the wrapper unchanged.
    bool setChannels(int n);

    int channels() const noexcept { return m_iChannels; }
    int numInstances() const noexcept { return m_iNumBaseFxs; }
    IFxCommon* instance(int slot) const noexcept;
    const std::string& id() const noexcept { return m_id; }

private:
    IFxCommon* channelFx(int channel) const noexcept;
    bool addInstance();

    FxCapability m_capability = Mono;
    std::string m_id;
    int32_t m_iChannels = 1;
    int32_t m_iNumBaseFxs = 1;
    IFxCommon* m_fxs[kMaxInstances] = {nullptr, nullptr};
    bool m_bPowered = false; // last powerOn, so that new instances follow it
};
} // namespace DSPLib
