/*
 * Runs a block in pieces: each section turns its input into a wet buffer, the filters work on the
 * wets in place, and the output stage joins them with the dry input.
 */
#include "fx/modulation/FilteredChorusPair.h"

#include "dsp/LibCommon.h"

void FilteredChorusPair::process(const IFxCommon::ProcessParam& p) noexcept
{
    ModulationBlock::runStereo(p, [&](int from, int n, int channels) { piece(p, from, n, channels); });
}

void FilteredChorusPair::piece(const IFxCommon::ProcessParam& p, int from, int n, int channels) noexcept
{
    const float fs = LibCommon::sampleRate;
    ChorusSection& a = sections[0];
    ChorusSection& b = sections[1];
    float* wetA = wet[0].data();
    float* wetB = wet[1].data();
    a.run(p.in[0] + from, wetA, n, fs);
    // Returns before channel 1 is touched, since a mono block has no second pointers to read or
    // write.
    if (channels < 2)
    {
        a.filter(wetA, n);
        output.runMono(wetA, p.in[0] + from, p.out[0] + from, n);
        return;
    }
    b.run(p.in[1] + from, wetB, n, fs);
    ChorusSection::filterPair(a, wetA, b, wetB, n);
    output.run(wetA, wetB, p.in[0] + from, p.in[1] + from, p.out[0] + from, p.out[1] + from, n);
}
