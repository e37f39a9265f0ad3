#pragma once

#include "dsp/FxCommon.h"
#include "fx/modulation/FlangerVoice.h"

#include <array>
#include <limits>

// What a flanger's voices share: the rate (Hz), depth and centre delay (samples) and wet gain,
// each with its target, and the feedback gain. Control threads set the targets; the audio
// thread glides the values.
struct FlangerControls
{
    static constexpr double kRateGlide = 0.01;
    static constexpr double kDepthGlide = 0.0005;

    float targetRate = 0.0f;
    float rate = 0.08f;
    float targetDepth = 0.0f;
    float depth = 0.0f;
    float targetCentre = 0.0f;
    float centre = 0.0f;
    bool centreGlides = false;
    float targetWet = 0.0f;
    float wet = 0.0f;
    float feedback = 0.0f;
    bool subtract = false; // the wet is subtracted from the dry

    // One frame of the glides.
    void glide() noexcept;
    // True while a glide step would change nothing: no value moves until a target does.
    bool resting() const noexcept
    {
        return targetRate == restRate && targetDepth == restDepth && targetCentre == restCentre &&
               targetWet == restWet;
    }
    // The delay glide: it settles on the target once within 1e-5 of it.
    static float glideDelay(float value, float target) noexcept;

private:
    // The targets at which the glides last stood still (NaN: moving).
    float restRate = std::numeric_limits<float>::quiet_NaN();
    float restDepth = std::numeric_limits<float>::quiet_NaN();
    float restCentre = std::numeric_limits<float>::quiet_NaN();
    float restWet = std::numeric_limits<float>::quiet_NaN();
};

// Base of the flangers: one cosine-swept feedback voice per processed channel. The first voice
// glides the controls frame by frame; the second runs after it with the values the first left,
// its sweep with or against the first's. reset() clears the lines.
class FlangerModel : public FxCommon
{
public:
    void reset() override;
    void onSampleRateChanged() override;

    const FlangerControls& controls() const noexcept { return settings; }

protected:
    // voices 1 (mono) or 2; rightSign +1 (in phase) or -1 (against the first voice).
    FlangerModel(int voiceCount, float rightSign);

    void processBlock(const IFxCommon::ProcessParam& p) noexcept override;
    // After a rate change: the fixed delays at the new rate and the stored values applied again.
    virtual void applyRate() = 0;
    static float seconds(double s) noexcept { return static_cast<float>(s * LibCommon::sampleRate); }

    FlangerControls settings;

private:
    void runPiece(FlangerVoice& voice, const float* in, float* out, int n, bool glides, float sign) noexcept;
    // The sweep's phases over a piece, frame by frame with the glides; depth, centre and wet per
    // frame as well.
    void glidingSweep(FlangerVoice& voice, float* phase, float* depth, float* centre, float* wet, int n,
                      float sign) noexcept;
    // The same at rest: the counters follow from the wrap point and every loop vectorises.
    void steadySweep(FlangerVoice& voice, float* phase, float* depth, float* centre, float* wet, int n,
                     float sign) noexcept;

    std::array<FlangerVoice, 2> voices;
    int voiceCount;
    float rightSign;
    float designedRate;
};
