#pragma once

#include "dsp/FiltOnePole.h"
#include "dsp/LibCommon.h"
#include "dsp/tonestack/TonestackDatabase.h"

// Passive bass / middle / treble network of one of 14 models: two one-pole low-passes split
// the signal into three bands whose gains and edges are interpolated from the model's table
// for the current sample rate. Set-up (type, knobs, rate) on the owner's parameter path;
// process() on the audio thread.
class Tonestack : public LibCommon
{
public:
    static constexpr int kNumTypes = kTonestackTypes;

    // Type 1 ("JCM800"), knobs 0. Builds the rate's tables on first use (message thread).
    Tonestack();
    ~Tonestack() override = default;

    // Selects the table of `type` (clamped to 0 .. 13) for LibCommon::sampleRate; the gains
    // follow at the next setKnobs. Where the rate has no table for the type (an unsupported
    // rate, or types 10 .. 13 at 22050 Hz) the type's own table is recomputed for the rate.
    void setType(int type) noexcept;
    // Knobs 0..1 (clamped; NaN counts as 0); recomputes the gains and edges.
    void setKnobs(float bass, float middle, float treble) noexcept;
    // Trilinear interpolation of the current table at the stored knobs.
    void updateParameters() noexcept;
    // Re-selects the table for the new rate and recomputes from the stored knobs.
    void onSampleRateChanged() override;

    // One block; out may equal in. Allocates nothing (the bands run through stack scratch).
    void process(const float* in, float* out, unsigned n) noexcept;

    // Name of the current type in the 44100 Hz database.
    const char* getName() const;

    int getType() const noexcept { return type; }
    // The knobs of the last setKnobs, after clamping.
    float getBass() const noexcept { return bass; }
    float getMiddle() const noexcept { return middle; }
    float getTreble() const noexcept { return treble; }
    float getLowGain() const noexcept { return lowGain; }
    float getMiddleGain() const noexcept { return middleGain; }
    float getHighGain() const noexcept { return highGain; }
    const FiltOnePole& getLowFilter() const noexcept { return lowFilter; }
    const FiltOnePole& getHighFilter() const noexcept { return highFilter; }

protected:
    FiltOnePole lowFilter;
    FiltOnePole highFilter;
    int type = 1;
    float bass = 0.0f, middle = 0.0f, treble = 0.0f;
    float lowGain = 0.0f, middleGain = 0.0f, highGain = 0.0f;
    float updated = 0.0f; // set by every recomputation, never read
    const TonestackTable* table = nullptr;
    // The type's table recomputed for a rate the database does not cover.
    TonestackTable ownTable{};
};
