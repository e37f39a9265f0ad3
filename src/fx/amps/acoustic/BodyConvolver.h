#pragma once

#include "dsp/convolution/DirectFir.h"

// The body convolution of the acoustic models: c[k] = sum over j of h[j] x[k - j], one direct
// vector convolution per piece over the input history (the last taps - 1 inputs, then the
// piece). A new response of the same length convolves the history already there; the history
// starts silent. The response is chosen on the message thread, process() runs on the audio
// thread, never at the same time.
class BodyConvolver
{
public:
    explicit BodyConvolver(int maxTaps) : fir(maxTaps, DirectFir::Order::NewestFirst) {}

    // h: taps values, read from the audio thread until the next call (not owned).
    void setResponse(const float* h, int taps) noexcept
    {
        response = h;
        length = taps;
    }
    // out != in.
    void process(const float* in, float* out, unsigned n) noexcept
    {
        fir.process(response, length, in, out, n);
    }

    const float* getResponse() const noexcept { return response; }
    int getTaps() const noexcept { return length; }

private:
    static constexpr float kSilence[1] = {0.0f};
    DirectFir fir;
    const float* response = kSilence;
    int length = 1;
};
