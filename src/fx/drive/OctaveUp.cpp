/*
 * Copies the block into a member buffer, then shifts and filters it there, so x itself stays
 * untouched; prepare() must come first, since it designs both filters.
 */
#include "fx/drive/OctaveUp.h"

#include "dsp/LibCommon.h"

#include <algorithm>

OctaveUp::OctaveUp(std::unique_ptr<PitchShifter> shifter) : pitch(std::move(shifter)) {}

void OctaveUp::prepare()
{
    pitch.setUpVoice(static_cast<unsigned>(LibCommon::sampleRate), {40, 20, 5}, 1.0, kMaxBlock);
    lowPass.design(BiquadStage::Kind::LowPass, 0.0f, 3000.0f, 0.7f);
    highPass.design(BiquadStage::Kind::HighPass, 0.0f, 150.0f, 0.7f);
}

const float* OctaveUp::process(const float* x, unsigned n) noexcept
{
    std::copy(x, x + n, octave);
    pitch.putSamples(octave, n);
    pitch.receiveSamples(octave, n);
    DriveStages::run(octave, octave, n, highPass.stage(), lowPass.stage());
    return octave;
}
