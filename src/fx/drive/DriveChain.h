#pragma once

#include "fx/drive/DriveCurve.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/OversampledShaper.h"

#include <tuple>

// The core of the rational-curve drives on one channel: fixed input high-pass, twofold-
// oversampled drive curve, DC blocker (pole 0.997), fixed low-pass. The model's own stages run
// fused with it: those before the high-pass in front(), those after the low-pass in back().
class DriveChain
{
public:
    struct Voicing
    {
        float highPassHz;
        float lowPassHz;
        float curveGain; // input gain of the curve
        OversampledShaper::Fir fir;
    };

    explicit DriveChain(const Voicing& v) noexcept;

    // Filters and FIR tables for LibCommon::sampleRate; clears the FIR histories.
    void prepare();

    // in -> out: the stages given, then the input high-pass. Form as for DriveStages::run.
    template <class Form = DriveStages::PlainTicks, class... S>
    void front(const float* in, float* out, unsigned n, S&... stages) noexcept
    {
        DriveStages::run<Form>(in, out, n, stages..., highPass);
    }
    // In place: the oversampled curve, the DC blocker, the low-pass, then the stages given.
    template <class Form = DriveStages::PlainTicks, class... S>
    void back(float* x, unsigned n, S&... stages) noexcept
    {
        shapeOversampled(x, n);
        DriveStages::run<Form>(x, x, n, dcBlock, lowPass, stages...);
    }
    // front() of this chain and of `twin` (another channel's), their recursions in one loop;
    // Form as for DriveStages::runTwin.
    template <class Form = DriveStages::PlainTicks, class... S, class... T>
    void frontTwin(DriveChain& twin, const float* in, float* out, const float* twinIn, float* twinOut,
                   unsigned n, std::tuple<S&...> stages, std::tuple<T&...> twinStages) noexcept
    {
        DriveStages::runTwin<Form>(in, out, std::tuple_cat(stages, std::tie(highPass)), twinIn, twinOut,
                                   std::tuple_cat(twinStages, std::tie(twin.highPass)), n);
    }
    // back() of this chain on x and of `twin` on y, their recursions in one loop.
    template <class Form = DriveStages::PlainTicks, class... S, class... T>
    void backTwin(DriveChain& twin, float* x, float* y, unsigned n, std::tuple<S&...> stages,
                  std::tuple<T&...> twinStages) noexcept
    {
        shapeOversampled(x, n);
        twin.shapeOversampled(y, n);
        DriveStages::runTwin<Form>(x, x, std::tuple_cat(std::tie(dcBlock, lowPass), stages), y, y,
                                   std::tuple_cat(std::tie(twin.dcBlock, twin.lowPass), twinStages), n);
    }

    // back() and backTwin() with the stages after the curve run by `loop`, given the DC
    // blockers and low-passes (this chain's, then the twin's), for loops that run them
    // themselves.
    template <class Loop> void backBy(float* x, unsigned n, Loop&& loop) noexcept
    {
        shapeOversampled(x, n);
        loop(dcBlock, lowPass);
    }
    template <class Loop>
    void backTwinBy(DriveChain& twin, float* x, float* y, unsigned n, Loop&& loop) noexcept
    {
        shapeOversampled(x, n);
        twin.shapeOversampled(y, n);
        loop(dcBlock, lowPass, twin.dcBlock, twin.lowPass);
    }

    // For loops that run the input high-pass themselves in place of front().
    DriveStages::HighPass& inputHighPass() noexcept { return highPass; }
    // For loops that run the oversampled curve and the stages after it themselves.
    DriveStages::DcBlock& dcBlocker() noexcept { return dcBlock; }
    DriveStages::LowPass& outputLowPass() noexcept { return lowPass; }

    const OversampledShaper& shaper() const noexcept { return oversampler; }
    const DriveCurve& curve() const noexcept { return shape; }

private:
    void shapeOversampled(float* x, unsigned n) noexcept
    {
        oversampler.process(x, n, [this](float* data, unsigned count) { shape.process(data, count); });
    }

    float highPassHz;
    float lowPassHz;
    DriveStages::HighPass highPass;
    OversampledShaper oversampler;
    DriveCurve shape;
    DriveStages::DcBlock dcBlock;
    DriveStages::LowPass lowPass;
};
