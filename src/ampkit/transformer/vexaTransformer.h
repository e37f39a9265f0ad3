#pragma once

#include "ampkit/common/AmpModuleFx.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"

#include <limits>
#include <string>

// "vexa.transformer": input trim, rectifier sag (a tube rectifier's power law or a solid-state
// soft knee), output level with make-up gain, and a fixed transformer colouring (a peak, then a
// high shelf). Realtime data 0 is the sag gain (one float, 1 = no sag).
class vexaTransformer : public AmpModuleFx
{
public:
    vexaTransformer();

    // Parameters 7, 6, 8, 4 and 5 again: the filters and coefficients depend on the rate.
    void onSampleRateChanged() override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;

    // A rectifier type value of 0.5 or more is solid state, for the processing, the text and
    // the threshold offset alike.
    static bool isSolidState(float typeValue) noexcept { return !(typeValue < 0.5f); }

    float thresholdDb() const noexcept { return thresholdInDb; }
    float ratio() const noexcept { return sagRatio; }
    float makeupTarget() const noexcept { return makeup; }
    float attackSeconds() const noexcept { return attack; }
    float releaseSeconds() const noexcept { return release; }
    float levelFactor() const noexcept { return rectifierLevel; }

protected:
    void applyParameter(int index, float v) override;
    std::wstring parameterText(int index) override;
    void processMono(float* y, int n) noexcept override;

private:
    void reapply(int index) { applyParameter(index, param(index)); }
    void setRectifierTube(float v);
    void setTransformerType(float v) noexcept;
    void recomputeMakeup() noexcept;
    // Tube power law or solid-state soft knee (width 0.7) at the envelope, for one block.
    struct SagCurve
    {
        bool solid = true;
        float threshold = 0.5f, e = 0.0f, c = 0.0f, d = 0.0f, k0 = 1.0f;
        float lastThresholdDb = std::numeric_limits<float>::quiet_NaN(), lastThreshold = 1.0f;

        float gain(float env, float thresholdDb) noexcept;
        // 10^(dB / 20), kept from the previous sample while the level stays.
        float thresholdAt(float thresholdDb) noexcept;
    };
    SagCurve sagCurve() const noexcept;

    float threshold = 0.5f; // linear
    float thresholdInDb = 0.0f;
    float attack = 0.0f, attackCoeff = 0.0f;   // seconds, per sample
    float release = 0.0f, releaseCoeff = 0.0f; // seconds, per sample
    float sagRatio = 1.0f;
    float envelope = 0.0f;
    float currentSag = 1.0f;
    float outputTarget = 1.0f, outputSmoothed = 0.0f;
    float inputSmoothed = 0.0f, inputTarget = 1.0f;
    float thresholdDbSmoothed = 0.0f;
    FiltOnePole makeupSmoother;
    float makeup = 1.0f; // target of the smoother
    FiltBiQuad transformerPeak, transformerShelf;
    float rectifierType = 1.0f;
    float rectifierLevel = 1.0f;
    float rectifierOffsetDb = 0.0f;
};
