#pragma once

#include "dsp/LibCommon.h"
#include "dsp/convolution/PartitionedConvolver.h"

// Speaker-cabinet convolution with one factory response of the rate's cabinet database
// (CabDatabase), run by the DSP core's convolution engine. Owners select the entry again after a
// rate change. Setters run under the owner's serialisation off the audio thread (a new response
// or tap count is prepared there and crossfaded in without a click); vDSP_firProcess runs on the
// audio thread.
class CabSim : public LibCommon
{
public:
    CabSim();

    // Entry 0 passes the audio through. At a rate without a database response and tap count
    // stay as they were; an entry the rate has no response for passes the audio through.
    void setType(unsigned entry);
    // Selects the response of entry int(48 x) without recording the entry or the active flag.
    void setTypeFloat(float x);
    // Clamped to 1 .. the stored length of the response.
    void setFirLength(int taps);
    const char* getName() const;

    // Causal FIR over one block of any length; in == out allowed. The history carries on
    // across blocks of any length and across changes of response. Allocates nothing.
    void vDSP_firProcess(const float* in, float* out, unsigned n) noexcept;

    unsigned getType() const noexcept { return type; }
    int getFirLength() const noexcept { return taps; }
    const float* getResponse() const noexcept { return response; }

private:
    void select(unsigned entry);
    void updateEngine();

    unsigned type = 0;
    bool active = false;
    const float* response = nullptr;
    int taps = 471;
    int responseLength = 0;
    PartitionedConvolver engine;
    const float* engineResponse = nullptr; // what the engine was last given
    int engineTaps = 0;
};
