/*
 * Selects an anti-alias FIR table for the current sample rate and oversampling factor, then
 * filters blocks through a shared history. setUpSampleFactor() looks up the table and select()
 * installs it; both processing calls read that table and advance the same history, so full-rate
 * and decimated calls can follow each other.
 */
#include "dsp/FiltAliasing.h"

#include "dsp/AudioUpDn.h"

#include <algorithm>

namespace
{
int longestTable() noexcept
{
    // Starting at 1 keeps the history size positive whatever the table list holds.
    int longest = 1;
    for (const FiltAliasingTables::Spec& s : FiltAliasingTables::specs)
        longest = std::max(longest, s.taps);
    return longest;
}
} // namespace

FiltAliasing::FiltAliasing() : history(longestTable())
{
    setUpSampleFactor(2);
}

void FiltAliasing::setUpSampleFactor(int newFactor)
{
    const float r = LibCommon::sampleRate;
    if (r == 32000.0f || r == 22050.0f)
    {
        select(2, FiltAliasingTables::find(r, 2));
        return;
    }
    const bool fullRate = r == 44100.0f || r == 48000.0f || r == 88200.0f || r == 96000.0f;
    if (fullRate && (newFactor == 2 || newFactor == 3))
        select(newFactor, FiltAliasingTables::find(r, newFactor));
}

void FiltAliasing::select(int newFactor, FiltAliasingTables::Table t)
{
    factor = newFactor;
    // Selecting the table already in use keeps the history, so a repeated call causes no break in
    // the signal.
    if (t.coeffs == table)
        return;
    table = t.coeffs;
    taps = t.taps;
    history.restart();
}

void FiltAliasing::vDSP_firProcess(const float* in, float* out, unsigned n) noexcept
{
    if (n == 0)
        return;
    if (table == nullptr)
    {
        if (in != out)
            std::copy(in, in + n, out);
        return;
    }
    history.process(table, taps, in, out, n);
}

void FiltAliasing::vDSP_firDecimate(const float* in, float* out, unsigned n, unsigned by) noexcept
{
    if (n == 0)
        return;
    if (table == nullptr)
    {
        // The max keeps the division defined when by is 0.
        AudioUpDn::dnSample(in, out, by, n / std::max(by, 1u));
        return;
    }
    history.processDecimated(table, taps, in, out, n, by);
}
