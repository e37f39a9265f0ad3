#pragma once

#include "fx/drive/DriveStages.h"
#include "fx/drive/DriveTwin.h"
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
    // The block with its recursions run as Forms gives them (VexaDistPlainForms): render() and
    // renderTwin() run the block path's forms or, where fused forms run, the entries of
    // fxVexaDistPreDistAvx2.cpp.
    template <class Forms> void renderWith(const float* in, float* out, unsigned n) noexcept
    {
        beginBlock();
        const float* from = admitAhead<Forms>(in, out, n, 1.0f);
        withDriveStages<Forms>([&](auto stages) noexcept
                               { DriveStages::runChain<typename Forms::Ticks>(from, out, n, stages); });
        m_output.withEnabled([&](auto&... filters) noexcept { clipAndColour<Forms>(out, n, filters...); });
        if constexpr (Forms::kGuards)
            Forms::guard(out, n);
    }
    template <class Forms>
    void renderTwinWith(fxVexaDistPreDist& twin, const float* in, float* out, const float* twinIn,
                        float* twinOut, unsigned n) noexcept
    {
        beginBlock();
        twin.beginBlock();
        const float* from = admitAhead<Forms>(in, out, n, 1.0f);
        const float* twinFrom = admitAhead<Forms>(twinIn, twinOut, n, 1.0f);
        // A block of one piece goes straight to the shapers.
        const bool onePiece = n <= OversampledShaper::kPiece;
        float* to = onePiece ? clipInput<Forms>(n) : out;
        float* twinTo = onePiece ? twin.clipInput<Forms>(n) : twinOut;
        withDriveStages<Forms>(
            [&](auto stages) noexcept
            {
                twin.withDriveStages<Forms>(
                    [&](auto twinStages) noexcept {
                        DriveStages::runTwin<typename Forms::Ticks>(from, to, stages, twinFrom, twinTo,
                                                                    twinStages, n);
                    });
            });
        if (onePiece)
            shapePieceTwin<Forms>(twin, out, twinOut, n);
        else
            shapeTwin<Forms>(twin, out, twinOut, n);
        m_output.withEnabled(
            [&](auto&... filters) noexcept
            {
                twin.m_output.withEnabled(
                    [&](auto&... twinFilters) noexcept {
                        colourTwin<Forms>(twin, out, twinOut, n, std::tie(filters...),
                                          std::tie(twinFilters...));
                    });
            });
        if constexpr (Forms::kGuards)
        {
            Forms::guard(out, n);
            Forms::guard(twinOut, n);
        }
    }
    void renderFused(const float* in, float* out, unsigned n) noexcept;
    void renderTwinFused(fxVexaDistPreDist& twin, const float* in, float* out, const float* twinIn,
                         float* twinOut, unsigned n) noexcept;

    // f(stages) with the stages before the clipper: the input guard (unless Forms guard
    // ahead), the input filters that are on, the drive of the character in force, DC blocker 1.
    template <class Forms, class F> void withDriveStages(F&& f) noexcept
    {
        m_input.withEnabled(
            [&](auto&... filters) noexcept
            {
                DriveStages::Admit admit;
                const auto front = guard<Forms>(admit);
                if (m_vintage)
                    DriveStages::withBands<typename Forms::Ticks>(
                        m_knob.beginBlock(), [&](auto& bands) noexcept
                        { f(std::tuple_cat(front, std::tie(filters..., bands, m_dc1))); });
                else
                    f(std::tuple_cat(front, std::tie(filters..., m_taper, m_dc1)));
            });
    }

    DriveStages::Glide m_taper;
    ToneKnob m_knob;
    bool m_vintage = true;
    VexaDistFilterPair m_output;
};
