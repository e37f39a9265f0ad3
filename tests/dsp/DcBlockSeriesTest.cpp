#include "dsp/DcBlockSeries.h"
#include "dsp/BiquadSeries.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/FiltOnePole.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<float> noise(size_t n)
{
    std::vector<float> v(n);
    unsigned s = 777u;
    for (float& x : v)
    {
        s = s * 1103515245u + 12345u;
        x = static_cast<float>((s >> 8) & 0xffff) / 32768.0f - 0.9f; // an offset for the blocker
    }
    return v;
}

// A blocker at 30 Hz and count sections, the last a high shelf.
struct Chain
{
    FiltOnePole dc;
    std::vector<FiltBiQuad> filters;

    explicit Chain(size_t count) : filters(count)
    {
        dc.DCBlockSetFc(30.0f);
        for (size_t k = 0; k < count; ++k)
            filters[k].setPK(k % 2 ? 4.5f : -3.0f, 150.0f * static_cast<float>(k + 1), 0.8f);
        if (count > 0)
            filters.back().setHS(2.5f, 2500.0f, 2.3f);
    }
};
} // namespace

// The blocker with a gain, then zero to five sections, or the sections, then the blocker, in one
// pass give the bits of the blocker's block path, a multiply and each section's block path in
// that order, history carried over blocks of any length.
TEST(DcBlockSeries, MatchesBlockerAndSectionsRunInTurn)
{
    LibCommon::sampleRate = 48000.0f;
    const auto x = noise(700);
    struct Case
    {
        bool blockerFirst;
        float gain;
    };
    for (const auto [blockerFirst, gain] : {Case{true, 1.0f}, Case{true, 0.73f}, Case{false, 1.0f}})
        for (size_t count = 0; count <= 5; ++count)
        {
            Chain inTurn(count), fused(count);
            std::vector<FiltBiQuad*> sections;
            for (FiltBiQuad& f : fused.filters)
                sections.push_back(&f);
            std::vector<float> a = x, b = x;
            size_t done = 0;
            for (int n : {0, 1, 2, 64, 300, 333})
            {
                const auto len = static_cast<unsigned>(n);
                float* pa = a.data() + done;
                float* pb = b.data() + done;
                if (!blockerFirst)
                {
                    for (FiltBiQuad& f : inTurn.filters)
                        f.vDSP_process(pa, pa, len);
                    inTurn.dc.DCBlockProcess(pa, pa, len);
                    DcBlockSeries::runThenBlock(sections, fused.dc, pb, len);
                }
                else
                {
                    inTurn.dc.DCBlockProcess(pa, pa, len);
                    for (unsigned i = 0; i < len; ++i)
                        pa[i] *= gain;
                    for (FiltBiQuad& f : inTurn.filters)
                        f.vDSP_process(pa, pa, len);
                    DcBlockSeries::run(fused.dc, gain, sections, pb, len);
                }
                done += len;
                ASSERT_EQ(a, b) << count << " sections, blocker first " << blockerFirst << ", gain " << gain
                                << ", after a block of " << n;
            }
            EXPECT_EQ(inTurn.dc.getState(), fused.dc.getState());
        }
}
