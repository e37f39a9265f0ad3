#pragma once

#include "dsp/IFxCommon.h"
#include "engine/block/IFxObserver.h"
#include "engine/graph/AudioProcessor.h"
#include "engine/graph/Observable.h"
#include "model/CppLock.h"

#include <string>

class IFxDescriptor;
namespace DSPLib
{
class MultiChannelFx;
}

// An effect block of the signal path: one DSP effect (in practice a two-channel
// MultiChannelFx), its descriptor, power switched with the activation, and locked access.
// `lock` is held around every call on the effect, its processing included (lock order: group
// before block); it is never held while observers are told.
class CFx : public cv::audioprocessor::AudioProcessor, public cv::audioprocessor::Observable<IFxObserver>
{
public:
    // Takes ownership of fx (may be null). The block starts inactive with its effect off.
    CFx(const IFxDescriptor& d, IFxCommon* fx);
    ~CFx() override;

    using AudioProcessor::Activate; // flag and event only
    void Deactivate() override;
    bool Process(ProcessParam* pp) noexcept override;
    std::string name() override;
    void onSystemParamChanged(const SystemParam& sp) override;

    virtual const IFxDescriptor* descriptor();
    virtual void Reset();
    // Switches the block and its effect on; the argument is not used.
    virtual void Activate(bool);
    virtual void setSampleRate(double rate);
    virtual int channels();
    virtual void setChannels(int n);
    virtual std::wstring getName();
    virtual int getNumParameters();
    virtual std::wstring getParameterName(int i);
    virtual float getParameter(int i);
    virtual std::wstring getParameterText(int i);
    virtual int realtimeDataSize(int id);
    virtual bool getRealtimeData(int id, void* buffer, int size);
    virtual void setParameter(int i, float x);
    // Audio thread.
    virtual void process(const IFxCommon::ProcessParam& p) noexcept;
    virtual void RemoveObserver(IFxObserver* o);
    virtual void AddObserver(IFxObserver* o);

protected:
    // For blocks without a descriptor of their own (the MIDI decorator).
    CFx(const IFxDescriptor* d, IFxCommon* fx);

    bool effectIndexValid(int i);
    void logBadIndex(int i);
    void tellActivation();

    CppLock lock;
    const IFxDescriptor* descriptorPtr;
    double sampleRate = 0.0;
    IFxCommon* fx;
    DSPLib::MultiChannelFx* multi; // fx as a wrapper, or null
};
