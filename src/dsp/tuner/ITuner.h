#pragma once

#include <string>

// Chromatic pitch detector of one channel. Not an effect: it keeps its own sample rate.
// Setters run on the message thread; process() on the audio thread, which also reads the results.
class ITuner
{
public:
    virtual ~ITuner() = default;

    // Hz; moves the note table, not the grid of the harmonic choice (440 Hz).
    virtual void setA4Freq(float hz) = 0;
    // 0 equal, 1 Pythagorean, 2 quarter-comma meantone, 3 just.
    virtual void setTemperament(int t) = 0;
    // Semitones, -6 .. 6: the written note of a transposing instrument.
    virtual void setTransposition(int t) = 0;
    virtual void setNiddleDamping(int damping) = 0;
    virtual void setSampleRate(float hz) = 0;
    virtual float cent() = 0;
    virtual float scale() = 0;
    virtual bool hasSignal() = 0;
    virtual float freq() = 0;
    virtual int note() = 0;
    virtual void process(float* in, int frames) noexcept = 0;
    // Reads in[0] only and writes nothing to out.
    virtual void process(float** in, float** out, int frames) noexcept = 0;
    virtual void onSampleRateChanged() = 0;
    virtual void setParameter(int index, float value) = 0;
    virtual float getParameter(int index) = 0;
    virtual std::wstring getParameterName(int index) = 0;
    virtual std::wstring getParameterText(int index) = 0;
    virtual int getNumParameters() = 0;

    // A new Tuner, owned by the caller.
    static ITuner* create();
};
