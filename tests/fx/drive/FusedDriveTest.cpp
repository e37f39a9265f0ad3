// The drive pedals' blocks built for AVX2 against their plain blocks: the voiced and preamp
// pedals' fused stages within rounding at every block length; "MetalZoneMT2" keeps the plain
// arithmetic there (three-operand form only), so the same bits.
#include "fx/FxFamilyTest.h"

#include "dsp/FiltBiQuad.h"
#include "fx/drive/DriveCurve.h"
#include "fx/drive/FuzzClipper.h"
#include "fx/drive/OversampledPedals.h"
#include "fx/drive/PedalStages.h"
#include "fx/drive/PreampSection.h"
#include "fx/drive/fxBKTubeDriver.h"
#include "fx/drive/fxBassOverdrive.h"
#include "fx/drive/fxFulltoneOCD.h"
#include "fx/drive/fxKlonCentaur.h"
#include "fx/drive/fxPSA1.h"
#include "fx/drive/fxSansamp.h"
#include "fx/drive/fxShredMaster.h"
#include "platform/VectorKernels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace
{
using namespace vexa::test;

struct Run
{
    std::vector<float> left, right;
};

struct NoChange
{
    template <class Pedal> void operator()(Pedal&) const noexcept {}
};

// Noise and a sine, the noise channel ending on a sine beyond full scale, through a pair of
// fresh pedals; nudged: each input sample one ulp off; midway(pedal) on both pedals at the first
// block edge from the middle on.
template <class Pedal, class Midway = NoChange>
Run run(bool fused, float rate, unsigned block, float knobs, bool nudged = false, Midway midway = {})
{
    LibCommon::sampleRate = rate;
    Pedal a, b;
    for (int i = 0; i < a.getNumParameters(); ++i)
    {
        a.setParameter(i, knobs);
        b.setParameter(i, knobs);
    }
    const int frames = static_cast<int>(rate * 1.5f);
    std::vector<float> left = SignalGenerator::noise(frames, 3, 0.5f);
    std::vector<float> right = SignalGenerator::sine(rate, 220.0, frames, 0.9f);
    const std::vector<float> tail = SignalGenerator::sine(rate, 1000.0, frames / 3, 2.0f);
    std::copy(tail.begin(), tail.end(), left.end() - static_cast<long>(tail.size()));
    for (std::vector<float>* channel : {&left, &right})
        for (float& x : *channel)
            x = nudged ? std::nextafter(x, 2.0f * x + 1.0f) : x;
    Run out{std::vector<float>(left.size()), std::vector<float>(left.size())};
    bool moved = false;
    for (size_t done = 0; done < left.size(); done += block)
    {
        if (!moved && done >= left.size() / 2)
        {
            midway(a);
            midway(b);
            moved = true;
        }
        const auto n = static_cast<unsigned>(std::min<size_t>(block, left.size() - done));
        a.renderTwinAs(fused, b, left.data() + done, out.left.data() + done, right.data() + done,
                       out.right.data() + done, n);
    }
    return out;
}

// The largest difference over the peak of either channel.
float relativeGap(const Run& x, const Run& y)
{
    float peak = 0.0f, worst = 0.0f;
    for (size_t i = 0; i < x.left.size(); ++i)
    {
        peak = std::max({peak, std::abs(x.left[i]), std::abs(x.right[i])});
        worst = std::max({worst, std::abs(x.left[i] - y.left[i]), std::abs(x.right[i] - y.right[i])});
    }
    EXPECT_GT(peak, 0.01f);
    return worst / peak;
}

// Fused within rounding of the plain block at every block length: no further from it than
// `times` what a one-ulp change of the input moves the plain block (these pedals' gain before and
// after the curve, and narrow low filters in float, make that 3e-6 to 2e-3 of peak), and never
// beyond `floor` of peak below that.
template <class Pedal>
void expectWithinRounding(const char* name, float times = 8.0f, float floor = 3e-5f,
                          std::initializer_list<float> knobSettings = {0.6f, 1.0f})
{
    for (float rate : {44100.0f, 96000.0f})
        for (float knobs : knobSettings)
        {
            const Run plain = run<Pedal>(false, rate, 512, knobs);
            const float nudged = relativeGap(plain, run<Pedal>(false, rate, 512, knobs, true));
            const float bound = std::max(times * nudged, floor);
            for (unsigned block : {1u, 37u, 128u, 512u})
                EXPECT_LE(relativeGap(run<Pedal>(true, rate, block, knobs),
                                      block == 512 ? plain : run<Pedal>(false, rate, block, knobs)),
                          bound)
                    << name << ' ' << rate << ' ' << block << ' ' << knobs;
        }
}

template <class Pedal, class Midway = NoChange> void expectSameBits(const char* name, Midway midway = {})
{
    for (float rate : {44100.0f, 96000.0f})
        for (unsigned block : {1u, 37u, 128u, 512u})
            for (float knobs : {0.6f, 1.0f})
            {
                const Run plain = run<Pedal>(false, rate, block, knobs, false, midway);
                const Run fused = run<Pedal>(true, rate, block, knobs, false, midway);
                EXPECT_EQ(fused.left, plain.left) << name << ' ' << rate << ' ' << block << ' ' << knobs;
                EXPECT_EQ(fused.right, plain.right) << name << ' ' << rate << ' ' << block << ' ' << knobs;
            }
}

class FusedDrive : public FxFamilyTest
{
protected:
    void SetUp() override
    {
        if (!vexa::vec::fusedForms())
            GTEST_SKIP() << "no AVX2 with FMA here";
    }
};

TEST_F(FusedDrive, VoicedPedalsKeepWithinRoundingAtAnyBlockLength)
{
    expectWithinRounding<fxKlonCentaur>("KlonCentaur");
    expectWithinRounding<fxBKTubeDriver>("BKTubeDriver");
    expectWithinRounding<fxShredMaster>("ShredMaster");
    expectWithinRounding<fxBassOverdrive>("BassOverdrive");
    expectWithinRounding<fxFulltoneOCD>("FulltoneOCD");
}

TEST_F(FusedDrive, OversampledPedalsKeepWithinRoundingAtAnyBlockLength)
{
    expectWithinRounding<fxOverdrivePro>("OverdrivePro");
    // Knobs below 0.5 switch on its double-state mid boost before the curve.
    expectWithinRounding<fxOverdrivePro>("OverdrivePro boosting", 8.0f, 3e-5f, {0.3f});
    expectWithinRounding<FxDsOne>("DsOne");
    expectWithinRounding<fxDistortionBasic>("Distortion");
    expectWithinRounding<fxOverdrive>("Overdrive");
    expectWithinRounding<fxDistortionOCD>("SABdriver");
    expectWithinRounding<FxProCoRat>("ProCoRat");
    expectSameBits<FxMetalZoneMT2>("MetalZoneMT2");
    // Its glides, held once settled, move again when the drive and the level move.
    expectSameBits<FxMetalZoneMT2>("MetalZoneMT2 moved",
                                   [](FxMetalZoneMT2& p)
                                   {
                                       p.setParameter(0, 0.3f);
                                       p.setParameter(5, 0.9f);
                                   });
}

TEST_F(FusedDrive, PreampPedalsKeepWithinTheirOwnRounding)
{
    // Their fused form moves the output no more than twice what the plain form moves.
    expectWithinRounding<fxSansamp>("Sansamp", 2.0f, 0.0f);
    expectWithinRounding<fxPSA1>("PSA1", 2.0f, 0.0f);
}

// The skewed cascade after the curve: the same bits wherever the blocks are cut, through blocks
// no longer than its fill and drain (8 steps for three stages, 12 for four), just longer, and
// with steps left over; the output glide moving (the first blocks) and settled.
template <class Pedal> void expectSameBitsWhereverCut(const char* name)
{
    for (float rate : {44100.0f, 96000.0f})
        for (float knobs : {0.6f, 1.0f})
        {
            const auto whole = run<Pedal>(true, rate, 512, knobs);
            for (unsigned block : {1u, 3u, 8u, 9u, 12u, 13u, 18u, 100u})
            {
                const auto cut = run<Pedal>(true, rate, block, knobs);
                EXPECT_EQ(cut.left, whole.left) << name << ' ' << rate << ' ' << block << ' ' << knobs;
                EXPECT_EQ(cut.right, whole.right) << name << ' ' << rate << ' ' << block << ' ' << knobs;
            }
        }
}

TEST_F(FusedDrive, CascadedBacksKeepTheirBitsWhereverBlocksAreCut)
{
    expectSameBitsWhereverCut<fxKlonCentaur>("KlonCentaur");
    expectSameBitsWhereverCut<fxBKTubeDriver>("BKTubeDriver");
    // Four stages without a glide, the rest of the chain after them (as in "FulltoneOCD", whose
    // tone knob moves once per block).
    expectSameBitsWhereverCut<fxShredMaster>("ShredMaster");
}

// Noise and a sine for a pair of "FulltoneOCD"s; nudged as in run().
::Run ocdInput(int frames, bool nudged)
{
    ::Run in{SignalGenerator::noise(frames, 3, 0.5f), SignalGenerator::sine(48000.0, 220.0, frames, 0.9f)};
    for (std::vector<float>* channel : {&in.left, &in.right})
        for (float& x : *channel)
            x = nudged ? std::nextafter(x, 2.0f * x + 1.0f) : x;
    return in;
}

// A pair of "FulltoneOCD"s warmed up until their tone glides hold, then run in blocks of `block`
// through two drive moves (the second while the first still glides, the last blocks of each
// stretch short); nudged as in run().
::Run driveMovesInBlocks(bool fused, unsigned block, bool nudged = false)
{
    LibCommon::sampleRate = 48000.0f;
    fxFulltoneOCD a, b;
    const int frames = 120000;
    const ::Run in = ocdInput(frames, nudged);
    ::Run out{std::vector<float>(frames), std::vector<float>(frames)};
    const auto stretch = [&](size_t from, size_t to, unsigned length)
    {
        for (size_t done = from; done < to; done += length)
        {
            const auto n = static_cast<unsigned>(std::min<size_t>(length, to - done));
            a.renderTwinAs(fused, b, in.left.data() + done, out.left.data() + done, in.right.data() + done,
                           out.right.data() + done, n);
        }
    };
    stretch(0, 64000, 64);
    for (fxFulltoneOCD* p : {&a, &b})
        p->setParameter(2, 0.95f);
    stretch(64000, 67001, block);
    for (fxFulltoneOCD* p : {&a, &b})
        p->setParameter(2, 0.3f);
    stretch(67001, frames, block);
    out.left.erase(out.left.begin(), out.left.begin() + 64000);
    out.right.erase(out.right.begin(), out.right.begin() + 64000);
    return out;
}

// Its drive gliding and held before the wide blocks' high-pass pairs: the same bits wherever the
// blocks are cut, and within rounding of the plain blocks.
TEST_F(FusedDrive, FulltoneOCDDriveMovesKeepTheirBitsWhereverBlocksAreCut)
{
    const ::Run whole = driveMovesInBlocks(true, 512);
    for (unsigned block : {1u, 2u, 3u, 37u, 100u})
    {
        const ::Run cut = driveMovesInBlocks(true, block);
        EXPECT_EQ(cut.left, whole.left) << block;
        EXPECT_EQ(cut.right, whole.right) << block;
    }
    const ::Run plain = driveMovesInBlocks(false, 512);
    const float nudged = relativeGap(plain, driveMovesInBlocks(false, 512, true));
    EXPECT_LE(relativeGap(whole, plain), std::max(8.0f * nudged, 3e-5f));
}

// A pair of "FulltoneOCD"s at 48 kHz, then at `rate` from frame 30000 on; nudged as in run().
::Run rateMoveInBlocks(bool fused, float rate, unsigned block, bool nudged = false)
{
    LibCommon::sampleRate = 48000.0f;
    fxFulltoneOCD a, b;
    const int frames = 60000;
    const ::Run in = ocdInput(frames, nudged);
    ::Run out{std::vector<float>(frames), std::vector<float>(frames)};
    for (size_t done = 0; done < in.left.size(); done += block)
    {
        if (done == 30000)
        {
            LibCommon::sampleRate = rate;
            a.onSampleRateChanged();
            b.onSampleRateChanged();
        }
        const auto n = static_cast<unsigned>(std::min<size_t>(block, in.left.size() - done));
        a.renderTwinAs(fused, b, in.left.data() + done, out.left.data() + done, in.right.data() + done,
                       out.right.data() + done, n);
    }
    return out;
}

// Its wide clipper's filter histories start again at a rate change, as the plain ones do, and at
// a rate without a filter table of its own (192 kHz) the filters are not mirrored, so that the
// plain polyphase kernels run around the wide clipper: within rounding of the plain blocks.
TEST_F(FusedDrive, FulltoneOCDKeepsWithinRoundingThroughRateChanges)
{
    for (float rate : {96000.0f, 192000.0f})
        for (unsigned block : {37u, 500u})
        {
            const ::Run plain = rateMoveInBlocks(false, rate, block);
            const float nudged = relativeGap(plain, rateMoveInBlocks(false, rate, block, true));
            EXPECT_LE(relativeGap(rateMoveInBlocks(true, rate, block), plain), std::max(8.0f * nudged, 3e-5f))
                << rate << ' ' << block;
        }
}

// The curve between both FIRs on the pedals' own histories: within rounding of the plain block
// across a rate change, which must clear those histories.
template <class Pedal> void expectPairedShaperMovesRate(const char* name)
{
    const auto to96k = [](Pedal& p)
    {
        LibCommon::sampleRate = 96000.0f;
        p.setSampleRate(96000.0f);
        p.fxOnSampleRateChanged();
    };
    for (float knobs : {0.6f, 1.0f})
    {
        const Run plain = run<Pedal>(false, 44100.0f, 128, knobs, false, to96k);
        const float nudged = relativeGap(plain, run<Pedal>(false, 44100.0f, 128, knobs, true, to96k));
        EXPECT_LE(relativeGap(run<Pedal>(true, 44100.0f, 128, knobs, false, to96k), plain),
                  std::max(8.0f * nudged, 3e-5f))
            << name << ' ' << knobs;
    }
}

TEST_F(FusedDrive, PairedShapersKeepTheirBitsWhereverBlocksAreCut)
{
    // "Distortion" moves nothing once per block (the others' tone knobs do): the same bits
    // whether the oversampler's pieces split and its histories move back at other frames.
    for (float rate : {48000.0f, 96000.0f})
        for (float knobs : {0.6f, 1.0f})
        {
            const auto whole = run<fxDistortionBasic>(true, rate, 512, knobs);
            for (unsigned block : {1u, 37u, 100u, 300u, 777u})
            {
                const auto cut = run<fxDistortionBasic>(true, rate, block, knobs);
                EXPECT_EQ(cut.left, whole.left) << rate << ' ' << block << ' ' << knobs;
                EXPECT_EQ(cut.right, whole.right) << rate << ' ' << block << ' ' << knobs;
            }
        }
    expectPairedShaperMovesRate<fxOverdrivePro>("OverdrivePro");
    expectPairedShaperMovesRate<FxDsOne>("DsOne");
    expectPairedShaperMovesRate<fxDistortionBasic>("Distortion");
    expectPairedShaperMovesRate<fxBassOverdrive>("BassOverdrive");
}

// Both channels through the preamp pedals' cascade of four sections in blocks of `block`.
::Run cascadeInBlocks(const ::Run& in, unsigned block, DriveStages::Section (&a)[4],
                      DriveStages::Section (&b)[4])
{
    ::Run out = in;
    for (size_t done = 0; done < out.left.size(); done += block)
        DriveStages::avx2::cascadeSections(
            a, b, out.left.data() + done, out.right.data() + done,
            static_cast<unsigned>(std::min<size_t>(block, out.left.size() - done)));
    return out;
}

// Two chains of four sections as the preamp pedals have them.
void designSections(DriveStages::Section (&a)[4], DriveStages::Section (&b)[4])
{
    LibCommon::sampleRate = 48000.0f;
    PedalStages::design(a[0], [](FiltBiQuad& f) { f.setLS(16.0f, 300.0f, 4.0f); });
    PedalStages::design(a[1], [](FiltBiQuad& f) { f.setLP(0.0f, 2224.0f, 1.0f); });
    PedalStages::design(a[2], [](FiltBiQuad& f) { f.setLP(0.0f, 2800.0f, 0.7f); });
    PedalStages::design(a[3], [](FiltBiQuad& f) { f.setPK(-10.8f, 424.0f, 0.53f); });
    PedalStages::design(b[0], [](FiltBiQuad& f) { f.setHP(0.0f, 80.0f, 0.7f); });
    PedalStages::design(b[1], [](FiltBiQuad& f) { f.setPK(6.0f, 800.0f, 1.0f); });
    PedalStages::design(b[2], [](FiltBiQuad& f) { f.setLS(-6.0f, 200.0f, 1.0f); });
    PedalStages::design(b[3], [](FiltBiQuad& f) { f.setLP(0.0f, 6000.0f, 0.7f); });
}

bool sameState(const DriveStages::Section& c, const DriveStages::Section& w)
{
    return c.x1 == w.x1 && c.x2 == w.x2 && c.y1 == w.y1 && c.y2 == w.y2;
}

// The preamp pedals' runs of four sections in the cascade: the same bits and states wherever the
// blocks are cut (shorter than its fill and drain of 12 steps, just longer, with steps left over).
TEST_F(FusedDrive, PreampCascadesKeepTheirBitsWhereverBlocksAreCut)
{
    using DriveStages::Section;
    Section a[4], b[4];
    designSections(a, b);
    const ::Run in{SignalGenerator::noise(3000, 5, 0.5f), SignalGenerator::sine(48000.0, 220.0, 3000, 0.9f)};
    Section wa[4] = {a[0], a[1], a[2], a[3]}, wb[4] = {b[0], b[1], b[2], b[3]};
    const ::Run whole = cascadeInBlocks(in, 3000, wa, wb);
    EXPECT_GT(*std::max_element(whole.left.begin(), whole.left.end()), 0.1f);
    for (unsigned block : {1u, 5u, 12u, 13u, 100u, 512u})
    {
        Section ca[4] = {a[0], a[1], a[2], a[3]}, cb[4] = {b[0], b[1], b[2], b[3]};
        const ::Run cut = cascadeInBlocks(in, block, ca, cb);
        EXPECT_EQ(cut.left, whole.left) << block;
        EXPECT_EQ(cut.right, whole.right) << block;
        for (int j = 0; j < 4; ++j)
            for (auto [c, w] : {std::pair{ca + j, wa + j}, std::pair{cb + j, wb + j}})
                EXPECT_TRUE(sameState(*c, *w)) << block << ' ' << j;
    }
}

// "Sansamp"'s front in the cascade, a one-pole high-pass and two sections: the same bits and states
// wherever the blocks are cut (its fill and drain take 8 steps), and no further from the chain
// worked in double than twice the stages run one by one in float.
TEST_F(FusedDrive, FrontCascadeKeepsItsBitsWhereverBlocksAreCut)
{
    using DriveStages::HighPass;
    using DriveStages::Section;
    LibCommon::sampleRate = 48000.0f;
    HighPass hp[2];
    hp[0].design(72.0f);
    hp[1].design(150.0f);
    Section a[2], b[2];
    PedalStages::design(a[0], [](FiltBiQuad& f) { f.setLS(-10.0f, 300.0f, 0.7f); });
    PedalStages::design(a[1], [](FiltBiQuad& f) { f.setPK(6.0f, 716.0f, 0.5f); });
    PedalStages::design(b[0], [](FiltBiQuad& f) { f.setLP(0.0f, 3000.0f, 0.7f); });
    PedalStages::design(b[1], [](FiltBiQuad& f) { f.setHP(0.0f, 40.0f, 0.7f); });
    const ::Run in{SignalGenerator::noise(3000, 5, 0.5f), SignalGenerator::sine(48000.0, 220.0, 3000, 0.9f)};
    const auto inBlocks = [&](unsigned block, HighPass(&h)[2], Section(&sa)[2], Section(&sb)[2])
    {
        ::Run out = in;
        for (size_t done = 0; done < out.left.size(); done += block)
            DriveStages::avx2::cascadeFront(
                h, sa, sb, out.left.data() + done, out.right.data() + done,
                static_cast<unsigned>(std::min<size_t>(block, out.left.size() - done)));
        return out;
    };
    HighPass wh[2] = {hp[0], hp[1]};
    Section wa[2] = {a[0], a[1]}, wb[2] = {b[0], b[1]};
    const ::Run whole = inBlocks(3000, wh, wa, wb);

    // The stages one by one in float, and in double from the same coefficients.
    ::Run plain = in, exact = in;
    for (int c = 0; c < 2; ++c)
    {
        HighPass h = hp[c];
        Section s[2] = {(c == 0 ? a : b)[0], (c == 0 ? a : b)[1]};
        double hx1 = h.x1, hy = h.y, sx[2][2] = {}, sy[2][2] = {};
        std::vector<float>& p = c == 0 ? plain.left : plain.right;
        std::vector<float>& e = c == 0 ? exact.left : exact.right;
        for (size_t i = 0; i < p.size(); ++i)
        {
            p[i] = s[1].tick(s[0].tick(h.tick(p[i])));
            hy = h.c * (e[i] - hx1 + hy);
            hx1 = e[i];
            double v = hy;
            for (int j = 0; j < 2; ++j)
            {
                const double y = s[j].b0 * v + s[j].b1 * sx[j][0] + s[j].b2 * sx[j][1] - s[j].a1 * sy[j][0] -
                                 s[j].a2 * sy[j][1];
                sx[j][1] = sx[j][0];
                sx[j][0] = v;
                sy[j][1] = sy[j][0];
                sy[j][0] = y;
                v = y;
            }
            e[i] = static_cast<float>(v);
        }
    }
    EXPECT_LE(relativeGap(whole, exact), 2.0f * relativeGap(plain, exact));

    for (unsigned block : {1u, 5u, 8u, 9u, 100u, 512u})
    {
        HighPass ch[2] = {hp[0], hp[1]};
        Section ca[2] = {a[0], a[1]}, cb[2] = {b[0], b[1]};
        const ::Run cut = inBlocks(block, ch, ca, cb);
        EXPECT_EQ(cut.left, whole.left) << block;
        EXPECT_EQ(cut.right, whole.right) << block;
        for (int c = 0; c < 2; ++c)
            EXPECT_TRUE(ch[c].x1 == wh[c].x1 && ch[c].y == wh[c].y && sameState(ca[c], wa[c]) &&
                        sameState(cb[c], wb[c]))
                << block << ' ' << c;
    }
}

// A DC blocker and a kept input added, fed into the cascade frame by frame ("Sansamp"'s stages
// after its curve): the bits and states of running them first, one fused step a frame, and then the
// cascade, wherever the blocks are cut.
TEST_F(FusedDrive, FedCascadeKeepsTheBitsOfItsFrontRunFirst)
{
    using DriveStages::DcBlock;
    using DriveStages::Section;
    Section a[4], b[4];
    designSections(a, b);
    const ::Run in{SignalGenerator::noise(3000, 5, 0.5f), SignalGenerator::sine(48000.0, 220.0, 3000, 0.9f)};
    const ::Run kept{SignalGenerator::sine(48000.0, 440.0, 3000, 0.3f),
                     SignalGenerator::noise(3000, 7, 0.2f)};
    const DcBlock start{0.998f, 0.25f, -0.1f};

    DcBlock firstDc[2] = {start, start};
    ::Run first = in;
    for (int c = 0; c < 2; ++c)
    {
        std::vector<float>& x = c == 0 ? first.left : first.right;
        const std::vector<float>& k = c == 0 ? kept.left : kept.right;
        for (size_t i = 0; i < x.size(); ++i)
        {
            firstDc[c].y = std::fma(firstDc[c].R, firstDc[c].y, x[i] - firstDc[c].x1);
            firstDc[c].x1 = x[i];
            x[i] = firstDc[c].y + k[i];
        }
    }
    Section wa[4] = {a[0], a[1], a[2], a[3]}, wb[4] = {b[0], b[1], b[2], b[3]};
    first = cascadeInBlocks(first, 3000, wa, wb);

    for (unsigned block : {1u, 5u, 12u, 13u, 100u, 512u})
    {
        DcBlock dc[2] = {start, start};
        Section ca[4] = {a[0], a[1], a[2], a[3]}, cb[4] = {b[0], b[1], b[2], b[3]};
        ::Run fed = in;
        for (size_t done = 0; done < fed.left.size(); done += block)
            DriveStages::avx2::cascadeFedSections(
                dc, kept.left.data() + done, kept.right.data() + done, ca, cb, fed.left.data() + done,
                fed.right.data() + done,
                static_cast<unsigned>(std::min<size_t>(block, fed.left.size() - done)));
        EXPECT_EQ(fed.left, first.left) << block;
        EXPECT_EQ(fed.right, first.right) << block;
        for (int c = 0; c < 2; ++c)
            EXPECT_TRUE(dc[c].x1 == firstDc[c].x1 && dc[c].y == firstDc[c].y) << block << ' ' << c;
        for (int j = 0; j < 4; ++j)
            EXPECT_TRUE(sameState(ca[j], wa[j]) && sameState(cb[j], wb[j])) << block << ' ' << j;
    }
}

// The error of y against the curve worked in double from the same held input, in units of the
// float spacing there.
double ulpsOff(const DriveCurve& c, float x, float y)
{
    const AudioNonLinearCurve& k = c.curve();
    const double t = std::min(std::abs(x) * k.preGain, DriveCurve::kMaxU); // as both forms hold it
    const double exact =
        std::copysign(static_cast<double>(k.postGain) * (t * (k.a1 + t * static_cast<double>(k.a2))) /
                          (k.b0 + t * (k.b1 + t * static_cast<double>(k.b2))),
                      x);
    const auto e = static_cast<float>(exact);
    const double spacing = std::max(std::abs(std::nextafter(e, 2.0f * e + 1.0f) - e), 1e-30f);
    return std::abs(y - exact) / spacing;
}

// The wide blocks' curve against process(): never more than twice the plain form's own worst error
// (both round the quotient's cancelling sums near the bound), and the same bits whatever the
// pieces it runs in.
TEST_F(FusedDrive, RefinedCurveKeepsWithinThePlainCurvesRounding)
{
    std::vector<DriveCurve> curves{DriveCurve(1.0f), DriveCurve(2.0f, 0.5f), DriveCurve(3.0f)};
    for (float pre : {1.0f, 4.5f, 40.0f})
    {
        curves.emplace_back(pre); // the over-rational pedals' numerator, 1.5 u - 0.42443132 u^2
        curves.back().setRational(pre, 0.8f, 1.5f, -0.42443132f, 0.0011872788f, 0.2602066f, -0.0825595f);
    }
    std::vector<float> x;
    for (int i = -4000; i <= 4000; ++i)
        x.push_back(static_cast<float>(i) * 1e-3f);
    for (float tiny : {1e-30f, -1e-30f, -0.0f, 3e-7f, -3e-7f})
        x.push_back(tiny);
    for (const DriveCurve& c : curves)
    {
        std::vector<float> plain = x, refined = x, pieces = x;
        c.process(plain.data(), static_cast<unsigned>(plain.size()));
        avx2::refinedCurve(c, refined.data(), static_cast<unsigned>(refined.size()));
        for (size_t done = 0, n = 1; done < pieces.size(); done += n, n = n % 23 + 1)
            avx2::refinedCurve(c, pieces.data() + done,
                               static_cast<unsigned>(std::min(n, pieces.size() - done)));
        double plainWorst = 0.0, refinedWorst = 0.0;
        for (size_t i = 0; i < x.size(); ++i)
        {
            plainWorst = std::max(plainWorst, ulpsOff(c, x[i], plain[i]));
            refinedWorst = std::max(refinedWorst, ulpsOff(c, x[i], refined[i]));
        }
        EXPECT_LE(refinedWorst, 2.0 * plainWorst + 2.0) << c.curve().preGain << ' ' << plainWorst;
        EXPECT_EQ(pieces, refined) << c.curve().preGain;
    }
}

// Their low-, high- and band-pass sections multiply the summed inputs by b0 alone, and their peak
// sections take a1 for b1: the designs must give those coefficients exactly, at any rate, corner,
// Q and gain.
// The fuzz clipper's pieces worked in double, less their value at 0.
double exactClip(float x)
{
    const vexa::vec::SplitRational3& c = FuzzClipper::pieces();
    const auto at = [&](double h)
    {
        const int k = h >= static_cast<double>(c.split) ? 0 : 1;
        double p = 0.0, q = 0.0;
        for (int j = 3; j >= 0; --j)
        {
            p = p * h + c.num[k][j];
            q = q * h + c.den[k][j];
        }
        return std::clamp(p / q, static_cast<double>(c.low), static_cast<double>(c.high));
    };
    return at(std::clamp(static_cast<double>(x), -1.0, 1.0)) - at(0.0);
}

// The wide clipper: within twice the plain one's worst distance from the pieces in double (plus
// two ulps of full scale), across both pieces, the split, the rails and beyond the input bound;
// the same bits in one go or in pieces of 1 to 23; silence stays silence.
TEST_F(FusedDrive, RefinedClipperKeepsWithinThePlainClippersRounding)
{
    std::vector<float> x;
    for (int i = -3000; i <= 3000; ++i)
        x.push_back(static_cast<float>(i) * 1e-6f - 0.0178f);
    for (int i = -2000; i <= 2000; ++i)
        x.push_back(static_cast<float>(i) * 1e-3f);
    for (float edge : {0.0f, -0.0f, 1e-30f, FuzzClipper::kSplit, std::nextafter(FuzzClipper::kSplit, 0.0f),
                       7e-4f, -1.84e-3f, 1e6f, -1e6f})
        x.push_back(edge);
    std::vector<float> plain = x, refined = x, pieces = x;
    FuzzClipper::process(plain.data(), static_cast<unsigned>(plain.size()));
    avx2::refinedClipper(refined.data(), static_cast<unsigned>(refined.size()));
    for (size_t done = 0, n = 1; done < pieces.size(); done += n, n = n % 23 + 1)
        avx2::refinedClipper(pieces.data() + done, static_cast<unsigned>(std::min(n, pieces.size() - done)));
    double plainWorst = 0.0, refinedWorst = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double exact = exactClip(x[i]);
        plainWorst = std::max(plainWorst, std::abs(plain[i] - exact));
        refinedWorst = std::max(refinedWorst, std::abs(refined[i] - exact));
    }
    EXPECT_LE(refinedWorst, 2.0 * plainWorst + 2.4e-7) << plainWorst;
    EXPECT_EQ(pieces, refined);
    float silence[5] = {};
    avx2::refinedClipper(silence, 5);
    EXPECT_EQ(std::count(silence, silence + 5, 0.0f), 5);
}

// What the wide clipper takes as given: below the split the second piece gives the upper rail, at
// every float input down to the input bound.
TEST_F(FusedDrive, FuzzClippersSecondPieceIsTheUpperRail)
{
    const float rail = FuzzClipper::kHigh - FuzzClipper::clip(0.0f);
    // Negative floats grow in magnitude with their bits: from just below the split to the bound.
    auto bits = std::bit_cast<std::uint32_t>(FuzzClipper::kSplit) + 1;
    const auto last = std::bit_cast<std::uint32_t>(-FuzzClipper::kInputLimit);
    std::vector<float> x(4096);
    long off = 0;
    while (bits <= last)
    {
        size_t n = 0;
        for (; n < x.size() && bits <= last; ++n)
            x[n] = std::bit_cast<float>(bits++);
        FuzzClipper::process(x.data(), static_cast<unsigned>(n));
        off += std::count_if(x.begin(), x.begin() + static_cast<long>(n), [&](float y) { return y != rail; });
    }
    EXPECT_EQ(off, 0);
}

TEST_F(FusedDrive, SummedSectionsHaveTheirNumeratorsExactly)
{
    for (float rate : {22050.0f, 44100.0f, 96000.0f})
        for (float hz : {20.0f, 180.0f, 2224.0f, 10000.0f})
            for (float q : {0.53f, 0.7f, 1.0f})
            {
                LibCommon::sampleRate = rate;
                FiltBiQuad low, high, band, cut, boost;
                low.setLP(0.0f, hz, q);
                high.setHP(0.0f, hz, q);
                band.setBP(0.0f, hz, q);
                cut.setPK(-10.8f, hz, q);
                boost.setPK(12.0f, hz, q);
                const FiltBiQuad::Coeffs l = low.getCoeffs(), h = high.getCoeffs(), b = band.getCoeffs();
                EXPECT_TRUE(l.b1 == 2.0f * l.b0 && l.b2 == l.b0) << rate << ' ' << hz << ' ' << q;
                EXPECT_TRUE(h.b1 == -2.0f * h.b0 && h.b2 == h.b0) << rate << ' ' << hz << ' ' << q;
                EXPECT_TRUE(b.b1 == 0.0f && b.b2 == -b.b0) << rate << ' ' << hz << ' ' << q;
                EXPECT_EQ(cut.getCoeffs().b1, cut.getCoeffs().a1) << rate << ' ' << hz << ' ' << q;
                EXPECT_EQ(boost.getCoeffs().b1, boost.getCoeffs().a1) << rate << ' ' << hz << ' ' << q;
            }
}
} // namespace
