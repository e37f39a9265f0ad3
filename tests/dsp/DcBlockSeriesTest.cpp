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

// The blocker, the gain and zero to five sections in one pass give the bits of the blocker's
// block path, a multiply and each section's block path in turn, history carried over blocks of
// any length.
TEST(DcBlockSeries, MatchesBlockerGainAndSectionsRunInTurn)
{
    LibCommon::sampleRate = 48000.0f;
    const auto x = noise(700);
    for (float gain : {1.0f, 0.73f})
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
                inTurn.dc.DCBlockProcess(pa, pa, len);
                for (unsigned i = 0; i < len; ++i)
                    pa[i] *= gain;
                for (FiltBiQuad& f : inTurn.filters)
                    f.vDSP_process(pa, pa, len);
                DcBlockSeries::run(fused.dc, gain, sections, b.data() + done, len);
                done += len;
                ASSERT_EQ(a, b) << count << " sections, gain " << gain << ", after a block of " << n;
            }
            EXPECT_EQ(inTurn.dc.getState(), fused.dc.getState());
        }
}
