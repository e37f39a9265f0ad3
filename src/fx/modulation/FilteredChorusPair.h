#pragma once

#include "dsp/IFxCommon.h"
#include "fx/modulation/ChorusMixer.h"
#include "fx/modulation/ChorusSection.h"
#include "fx/modulation/ModulationBlock.h"

#include <array>

// Two sections whose wets run through their filters into the shared output stage: section 0
// on the left input, section 1 on the right. A mono block runs section 0 only, without width
// and pans. Audio thread.
struct FilteredChorusPair
{
    std::array<ChorusSection, 2> sections;
    ChorusMixer output;

    void clearLines() noexcept
    {
        for (ChorusSection& s : sections)
            s.side.line.clear();
    }
    // Writes channel 0, and 1 when the block has two or more; the rest carry their input.
    void process(const IFxCommon::ProcessParam& p) noexcept;

private:
    void piece(const IFxCommon::ProcessParam& p, int from, int n, int channels) noexcept;

    std::array<std::array<float, ModulationBlock::kPiece>, 2> wet{};
};
