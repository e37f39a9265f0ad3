#pragma once

#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/OversampledPairs.h"
#include "fx/drive/OversampledShaper.h"
#include "fx/drive/vexadist/VexaDistBandSeries.h"
#include "fx/drive/vexadist/VexaDistClipper.h"
#include "fx/drive/vexadist/VexaDistFilterPair.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <span>
#include <tuple>

// How a clipping stage's block runs its recursions: Colour (a BiquadStep) the colour filter's,
// Ticks (as DriveStages::PlainTicks) the chains' stages, Series (VexaDistBandSeries) the
// equaliser bands'. kAdmitAhead: the input guard (and the fixed gain after it) runs over the
// whole block before the chain, Forms::admit(in, out, n, gain), instead of as its first stages.
// kGuards: the block leaves its output as OutputGuard::clean would, Forms::guarded(v) for one
// sample and Forms::guard(x, n) in place, instead of a pass over it afterwards. These are the
// block path's forms; the wide units pass fused ones.
struct VexaDistPlainForms
{
    using Colour = BiquadStep;
    using Ticks = DriveStages::PlainTicks;
    using Series = VexaDistBandSeries::PlainSteps;
    static constexpr bool kAdmitAhead = false;
    static constexpr bool kGuards = false;
};

// Forms whose oversample(pairs, polyphase, clipper, out, m) runs a piece written at pairs.next(m)
// through the filters and the clipper into out, on the stage's own FIR histories.
template <class Forms>
concept OversamplesOnPairs = requires
{
    &Forms::oversample;
};

// What the two clipping stages of a custom pedal share: switchable input filters, the DC
// blockers (30 Hz) around the twofold-oversampled clipper, its colour filter, and the gain and
// bias that glide once per block (the bias 10 %, the pre-gain 50 % of the way). One channel;
// every stored value is applied in full and again after a rate change; reset() keeps every
// state, as the models do.
class VexaDistClipStage : public DriveFx
{
public:
    const VexaDistClipper& clipper() const noexcept { return m_clipper; }
    const VexaDistFilterPair& inputFilters() const noexcept { return m_input; }
    float biasTarget() const noexcept { return m_biasTarget; }
    float preGainTarget() const noexcept { return m_preGainTarget; }
    float postGain() const noexcept { return m_postGain; }
    float smoothedBias() const noexcept { return m_biasSmoother.getState(); }
    float smoothedPreGain() const noexcept { return m_gainSmoother.getState(); }
    // Off: the block path's forms even where the fused ones could run (to compare the two).
    void allowFusedForms(bool allow) noexcept { m_fusedAllowed = allow; }
    // The fused forms guard their own output.
    bool rendersGuarded() const noexcept override { return runsFused(); }

protected:
    VexaDistClipStage(std::span<const FxParameterSpec> parameters, VexaDistClipper::Stage stage);

    // The filters, blockers, FIRs and colour filters for LibCommon::sampleRate.
    void prepareClipping();
    // The clipper of `code`, then the gains for its offsets.
    void selectClipper(float code) noexcept;
    void setGainDb(float db) noexcept;
    void setBiasTarget(float b) noexcept
    {
        m_biasTarget = b;
        m_atRest = false;
    }
    // Whether a block runs the forms built with fused multiply-adds (the *Avx2.cpp entries).
    bool runsFused() const noexcept { return m_fusedAllowed && vexa::vec::fusedForms(); }

    // The chain's input: in, or out holding gain x the guarded input where Forms guard ahead.
    template <class Forms>
    static const float* admitAhead(const float* in, float* out, unsigned n, float gain) noexcept
    {
        if constexpr (Forms::kAdmitAhead)
        {
            Forms::admit(in, out, n, gain);
            return out;
        }
        else
            return in;
    }
    // The stages the chain starts with: the guard's (`front`), none where Forms guard ahead.
    template <class Forms, class... S> static auto guard(S&... front) noexcept
    {
        if constexpr (Forms::kAdmitAhead)
            return std::tuple<>();
        else
            return std::tie(front...);
    }

    // Once per block, before the stages run: the bias and pre-gain glide.
    void beginBlock() noexcept;
    // In place: the oversampled clipper, DC blocker 2, the colour filter, then `after`, their
    // recursions run as Forms gives them (VexaDistPlainForms).
    template <class Forms, class... S> void clipAndColour(float* x, unsigned n, S&... after) noexcept
    {
        shape<Forms>(x, n);
        withColourStages<typename Forms::Colour>(
            [&](auto tail) noexcept {
                DriveStages::runChain<typename Forms::Ticks>(x, x, n,
                                                             std::tuple_cat(tail, std::tie(after...)));
            });
    }
    // Where a piece (m <= OversampledShaper::kPiece samples) for shapePieceTwin() is written.
    template <class Forms> float* clipInput(unsigned m) noexcept
    {
        if constexpr (OversamplesOnPairs<Forms>)
            return m_pairs.next(m);
        else
            return m_shaper.pieceInput();
    }
    // The oversampled clippers of this stage and of `twin` on a piece written at clipInput() of
    // each, into x and y: the two shapers' steps side by side, so that neither waits on the other.
    template <class Forms>
    void shapePieceTwin(VexaDistClipStage& twin, float* x, float* y, unsigned m) noexcept
    {
        if constexpr (OversamplesOnPairs<Forms>)
        {
            shapeWritten<Forms>(x, m);
            twin.shapeWritten<Forms>(y, m);
            return;
        }
        m_shaper.upsamplePiece(m);
        twin.m_shaper.upsamplePiece(m);
        shapePiece<Forms>(m);
        twin.shapePiece<Forms>(m);
        m_shaper.downsamplePiece(x, m);
        twin.m_shaper.downsamplePiece(y, m);
    }
    // shapePieceTwin() of x and y in place, piece by piece.
    template <class Forms> void shapeTwin(VexaDistClipStage& twin, float* x, float* y, unsigned n) noexcept
    {
        for (unsigned done = 0; done < n; done += OversampledShaper::kPiece)
        {
            const unsigned m = std::min(OversampledShaper::kPiece, n - done);
            std::copy(x + done, x + done + m, clipInput<Forms>(m));
            std::copy(y + done, y + done + m, twin.clipInput<Forms>(m));
            shapePieceTwin<Forms>(twin, x + done, y + done, m);
        }
    }
    // The stages after the clippers in clipAndColour(), of this stage on x and of `twin` on y,
    // their recursions in one loop.
    template <class Forms, class... S, class... T>
    void colourTwin(VexaDistClipStage& twin, float* x, float* y, unsigned n, std::tuple<S&...> after,
                    std::tuple<T&...> twinAfter) noexcept
    {
        using Colour = typename Forms::Colour;
        withColourStages<Colour>(
            [&](auto tail) noexcept
            {
                twin.withColourStages<Colour>(
                    [&](auto twinTail) noexcept
                    {
                        DriveStages::runTwin<typename Forms::Ticks>(x, x, std::tuple_cat(tail, after), y, y,
                                                                    std::tuple_cat(twinTail, twinAfter), n);
                    });
            });
    }

    VexaDistFilterPair m_input;
    DriveStages::DcBlock m_dc1;

private:
    void updateGains() noexcept;
    template <class Forms> void shape(float* x, unsigned n) noexcept
    {
        if constexpr (OversamplesOnPairs<Forms>)
        {
            for (unsigned done = 0; done < n; done += OversampledShaper::kPiece)
            {
                const unsigned m = std::min(OversampledShaper::kPiece, n - done);
                std::copy(x + done, x + done + m, clipInput<Forms>(m));
                shapeWritten<Forms>(x + done, m);
            }
            return;
        }
        m_shaper.processPairs(x, n,
                              [this](float* first, float* second, unsigned m) noexcept
                              { m_clipper.shapePairWith<Forms>(first, second, m); });
    }
    // The piece of m samples written at clipInput<Forms>(m), into out.
    template <class Forms> void shapeWritten(float* out, unsigned m) noexcept
    {
        Forms::oversample(m_pairs, m_shaper.polyphase(), m_clipper, out, m);
    }
    // f(stages) with the stages after the clipper: DC blocker 2, then the colour filter if the
    // clipper has one (its history kept afterwards).
    template <class Forms> void shapePiece(unsigned m) noexcept
    {
        m_shaper.shapePiece(m, [this](float* first, float* second, unsigned k) noexcept
                            { m_clipper.shapePairWith<Forms>(first, second, k); });
    }
    template <class Colour, class F> void withColourStages(F&& f) noexcept
    {
        if (FiltBiQuad* colour = m_clipper.colour())
        {
            Colour step{colour->blockStep()};
            f(std::tie(m_dc2, step));
            colour->keepBlockHistory(step);
        }
        else
            f(std::tie(m_dc2));
    }

    OversampledShaper m_shaper{OversampledShaper::Fir::BeforeAndAfter};
    OversampledPairs m_pairs; // the shaper's FIR histories in the forms that oversample on pairs
    VexaDistClipper m_clipper;
    DriveStages::DcBlock m_dc2;
    FiltOnePole m_biasSmoother;
    FiltOnePole m_gainSmoother;
    float m_gainDb = 0.0f;
    float m_biasTarget = 0.1f;
    float m_preGainTarget = 1.0f;
    float m_postGain = 1.0f;
    bool m_fusedAllowed = true;
    bool m_atRest = false; // the last beginBlock() changed neither glide nor the clipper
};
