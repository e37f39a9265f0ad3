/*
 * Runs a block through the pedal in pieces of at most kPiece samples, for one channel or for two
 * side by side. voice() hands over the stages as five groups of references; the first group runs
 * from in to out and saves the clean input, the shaper works on out, and later groups add and
 * blend that saved input. The order of the groups is therefore fixed, and a piece must finish
 * before the next one overwrites m_clean.
 */
#pragma once

#include "fx/drive/fxSansamp.h"

#include <algorithm>

// The block bodies of "Sansamp", inlined into the plain and the wide entries.

template <class Form> void fxSansamp::renderBody(const float* in, float* out, unsigned n) noexcept
{
    DriveStages::Bands& presence = m_presence.beginBlock(); // the presence gains glide per block
    // m_clean holds kPiece samples, which bounds each piece: n = 1200 runs as 512, 512 and 176.
    for (unsigned done = 0; done < n; done += kPiece)
        renderPiece<Form>(in + done, out + done, std::min(kPiece, n - done), presence);
}

template <class Form>
void fxSansamp::renderTwinBody(fxSansamp& twin, const float* in, float* out, const float* twinIn,
                               float* twinOut, unsigned n) noexcept
{
    // Both presences begin their block once, outside the loop, so the split into pieces does not
    // restart a glide.
    DriveStages::Bands& presence = m_presence.beginBlock();
    DriveStages::Bands& twinPresence = twin.m_presence.beginBlock();
    for (unsigned done = 0; done < n; done += kPiece)
    {
        const unsigned m = std::min(kPiece, n - done);
        // The calls nest because the stage tuples refer to locals of voice(), which live only
        // until it returns.
        voice<Form>(presence,
                    [&](auto fronts, auto voicing, auto backs, auto sections, auto tail) noexcept
                    {
                        twin.voice<Form>(
                            twinPresence,
                            [&](auto twinFronts, auto twinVoicing, auto twinBacks, auto twinSections,
                                auto twinTail) noexcept
                            {
                                DriveStages::runTwinAdmitted<Form>(in + done, out + done, fronts,
                                                                   twinIn + done, twinOut + done, twinFronts,
                                                                   m);
                                DriveStages::runTwin<Form>(out + done, out + done, voicing, twinOut + done,
                                                           twinOut + done, twinVoicing, m);
                                // The oversampled shaper takes a whole piece of one channel, so
                                // the paired loops stop before it and resume after it.
                                shape<Form>(out + done, m);
                                twin.shape<Form>(twinOut + done, m);
                                DriveStages::runTwinFedStages<Form>(out + done, twinOut + done, m, backs,
                                                                    twinBacks, sections, twinSections);
                                DriveStages::runTwin<Form>(out + done, out + done, tail, twinOut + done,
                                                           twinOut + done, twinTail, m);
                            });
                    });
    }
}

template <class Form>
void fxSansamp::renderPiece(const float* in, float* out, unsigned n, DriveStages::Bands& presence) noexcept
{
    voice<Form>(presence,
                [&](auto fronts, auto voicing, auto backs, auto sections, auto tail) noexcept
                {
                    DriveStages::runAdmitted<Form>(in, out, n, fronts);
                    DriveStages::runChain<Form>(out, out, n, voicing);
                    shape<Form>(out, n);
                    DriveStages::runChain<Form>(out, out, n, backs);
                    DriveStages::runStages<Form>(out, n, sections);
                    DriveStages::runChain<Form>(out, out, n, tail);
                });
}
