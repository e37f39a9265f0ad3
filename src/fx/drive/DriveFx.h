#pragma once

#include "dsp/FxCommon.h"

#include <initializer_list>
#include <span>

// Base of the drive effects: up to four knobs (0..1) in the parameter store, applied when set
// and again after a rate change, one channel per instance. reset() keeps every state, as the
// models do.
class DriveFx : public FxCommon
{
public:
    // Redoes the rate set-up, then applies every stored value again in index order.
    void onSampleRateChanged() override;

protected:
    static constexpr int kMaxParameters = 4;

    // Values equal to the stored one are applied again or ignored, per model.
    DriveFx(std::span<const FxParameterSpec> parameters, RepeatedValues repeats);

    // The constructor's last step: the rate set-up, which applies every default in index order,
    // then, for a model that sets its defaults in another order, those of `order` again in
    // that order. Called by the most derived class that overrides the hooks.
    void start(std::initializer_list<int> order = {});

    // Filters, FIR and knob tables for LibCommon::sampleRate; not the audio thread.
    virtual void prepareRate() = 0;
    void applyParameter(int index, float value) override = 0;
    // One block of channel 0; out may equal in.
    virtual void render(const float* in, float* out, unsigned n) noexcept = 0;

    // Channel 0 of this instance and of `twin` (same class), out may equal in for each; a
    // model with a two-chain form runs both in one pass and reports hasTwinPath(). Default:
    // render() of each.
    virtual void renderTwin(DriveFx& twin, const float* in, float* out, const float* twinIn, float* twinOut,
                            unsigned n) noexcept;
    // True where render() and renderTwin() already guard their output as OutputGuard::clean does.
    virtual bool rendersGuarded() const noexcept { return false; }

    void processBlock(const IFxCommon::ProcessParam& p) noexcept final;
    void processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                          const IFxCommon::ProcessParam& theirs) noexcept final;
};
