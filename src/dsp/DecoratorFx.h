/*
 * Wraps one effect behind the same interface, so that a subclass can change some operations and
 * leave the rest alone. A call the subclass does not override goes straight to the inner effect
 * with its arguments and result unchanged. Forwarding is one way: when the inner effect calls its
 * own methods, it reaches its own versions and not the subclass's overrides.
 */
#pragma once

#include "dsp/IFxCommon.h"

namespace DSPLib
{
// Forwards every operation to an inner effect; subclasses override what they change.
class DecoratorFx : public IFxCommon
{
public:
    ~DecoratorFx() override;
    // A copy would hold the same pointer and flag, so two owning decorators would delete one
    // effect twice.
    DecoratorFx(const DecoratorFx&) = delete;
    DecoratorFx& operator=(const DecoratorFx&) = delete;

    void setParameter(int index, float value) override { inner->setParameter(index, value); }
    float getParameter(int index) override { return inner->getParameter(index); }
    std::wstring getParameterText(int index) override { return inner->getParameterText(index); }
    int getNumParameters() override { return inner->getNumParameters(); }
    void reset() override { inner->reset(); }
    std::wstring getParameterName(int index) override { return inner->getParameterName(index); }
    void fxOnSampleRateChanged() override { inner->fxOnSampleRateChanged(); }
    void setSampleRate(float rate) override { inner->setSampleRate(rate); }
    void process(const ProcessParam& p) noexcept override { inner->process(p); }
    void powerOn(bool on) override { inner->powerOn(on); }
    float bpm() override { return inner->bpm(); }
    void setBpm(float bpm) override { inner->setBpm(bpm); }
    void capability(FxCapability& c) override { inner->capability(c); }
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override
    {
        return inner->getRealtimeData(dataId, buffer, bufferSize);
    }
    int realtimeDataSize(int dataId) override { return inner->realtimeDataSize(dataId); }
    bool getBinaryData(int dataId, void* buffer, int bufferSize) override
    {
        return inner->getBinaryData(dataId, buffer, bufferSize);
    }
    int getBinaryDataSize(int dataId) override { return inner->getBinaryDataSize(dataId); }
    bool setBinaryData(int dataId, void* buffer, int bufferSize) override
    {
        return inner->setBinaryData(dataId, buffer, bufferSize);
    }

protected:
    // The pointer must not be null, because the forwarding methods dereference it without a check.
    // Being protected, the constructor can be used only through a subclass.
    DecoratorFx(IFxCommon* decorated, bool ownsDecorated) noexcept : inner(decorated), owns(ownsDecorated) {}

    // When owns is false, the effect has to outlive the calls made through this decorator.
    IFxCommon* inner;
    bool owns;
};
} // namespace DSPLib
