#pragma once

#include "fx/drive/DriveStages.h"
#include "fx/drive/ToneKnob.h"
#include "fx/drive/vexadist/VexaDistClipStage.h"

#include <string>

// "VD.PreDist", the first clipping stage of a custom pedal: switchable input high-pass and
// low-pass, drive ("Modern" audio taper or "Vintage" three-band knob), DC blocker, twofold-
// oversampled clipper with gain and bias, DC blocker, colour filter, switchable output
// high-pass and low-pass. Parameters: 0 input high-pass on, 1 its cut-off, 2 input low-pass
// on, 3 its cut-off, 4 drive character, 5 drive, 6 gain (-12 .. +12 dB), 7 bias, 8 clipper
// code, 9 .. 12 the output filters as 0 .. 3.
class fxVexaDistPreDist : public VexaDistClipStage
{
public:
    fxVexaDistPreDist();

    int getNumParameters() override { return 13; }
    std::wstring getParameterText(int index) override;

    const VexaDistFilterPair& outputFilters() const noexcept { return m_output; }
    bool isVintage() const noexcept { return m_vintage; }
    const ToneKnob& driveKnob() const noexcept { return m_knob; }
    const DriveStages::Glide& driveTaper() const noexcept { return m_taper; }

protected:
    void prepareRate() override;
    void applyParameter(int index, float value) override;
    void render(const float* in, float* out, unsigned n) noexcept override;
    bool hasTwinPath() const noexcept override { return true; }
    void renderTwin(DriveFx& twin, const float* in, float* out, const float* twinIn, float* twinOut,
                    unsigned n) noexcept override;

private:
    // The block with the colour filter's recursion run as Colour: render() and renderTwin() run
    // the block path's form or, where fused forms run, the entries of fxVexaDistPreDistAvx2.cpp.
    template <class Colour> void renderWith(const float* in, float* out, unsigned n) noexcept
    {
        beginBlock();
        withDriveStages([&](auto stages) noexcept { DriveStages::runChain(in, out, n, stages); });
        m_output.withEnabled([&](auto&... filters) noexcept { clipAndColour<Colour>(out, n, filters...); });
    }
    template <class Colour>
    void renderTwinWith(fxVexaDistPreDist& twin, const float* in, float* out, const float* twinIn,
                        float* twinOut, unsigned n) noexcept
    {
        beginBlock();
        twin.beginBlock();
        withDriveStages(
            [&](auto stages) noexcept
            {
                twin.withDriveStages(
                    [&](auto twinStages) noexcept
                    { DriveStages::runTwin(in, out, stages, twinIn, twinOut, twinStages, n); });
            });
        m_output.withEnabled(
            [&](auto&... filters) noexcept
            {
                twin.m_output.withEnabled(
                    [&](auto&... twinFilters) noexcept {
                        clipAndColourTwin<Colour>(twin, out, twinOut, n, std::tie(filters...),
                                                  std::tie(twinFilters...));
                    });
            });
    }
    void renderFused(const float* in, float* out, unsigned n) noexcept;
    void renderTwinFused(fxVexaDistPreDist& twin, const float* in, float* out, const float* twinIn,
                         float* twinOut, unsigned n) noexcept;

    // f(stages) with the stages before the clipper: the input guard, the input filters that
    // are on, the drive of the character in force, DC blocker 1.
    template <class F> void withDriveStages(F&& f) noexcept
    {
        m_input.withEnabled(
            [&](auto&... filters) noexcept
            {
                DriveStages::Admit admit;
                if (m_vintage)
                    f(std::tie(admit, filters..., m_knob.beginBlock(), m_dc1));
                else
                    f(std::tie(admit, filters..., m_taper, m_dc1));
            });
    }

    DriveStages::Glide m_taper;
    ToneKnob m_knob;
    bool m_vintage = true;
    VexaDistFilterPair m_output;
};
