#include "dsp/pitch/SoundTouchShifter.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
// Debian's SoundTouch library is built to flush denormals, and loading it switches the loading
// thread (here the main thread, before main) to flush-to-zero and denormals-are-zero, which
// every thread started later inherits. That is a process-wide change of arithmetic the library
// does not need: it is undone here, at static initialisation, after the library's own. The
// audio thread sets its own mode.
struct IeeeFloatMode
{
    IeeeFloatMode() noexcept
    {
#if defined(__SSE__)
        constexpr unsigned int kFlushBits = 0x8040; // MXCSR bits 15 (FTZ) and 6 (DAZ)
        _mm_setcsr(_mm_getcsr() & ~kFlushBits);
#endif
    }
};
const IeeeFloatMode ieeeFloatMode;

// The library's processor whose output stage, while its rate is not above 1, is the stretch.
class Pipeline final : public soundtouch::SoundTouch
{
public:
    soundtouch::FIFOSamplePipe* stretchStage() const noexcept { return output; }
};
} // namespace

SoundTouchShifter::SoundTouchShifter(Pitch pitchKind) : fixedPitch(pitchKind == Pitch::kFixed)
{
    resampler.setFixedRatio(fixedPitch);
    auto pipeline = std::make_unique<Pipeline>();
    stretch = pipeline->stretchStage();
    touch = std::move(pipeline);
    touch->setSetting(kUseAntiAliasFilter, 0);
}

SoundTouchShifter::~SoundTouchShifter() = default;

void SoundTouchShifter::setSetting(int setting, int value)
{
    if (setting == kUseAntiAliasFilter)
        resampler.setAntiAlias(value != 0);
    else
        touch->setSetting(setting, value);
}

void SoundTouchShifter::setSampleRate(unsigned rate)
{
    touch->setSampleRate(rate);
}

void SoundTouchShifter::setChannels(unsigned channels)
{
    touch->setChannels(channels);
}

void SoundTouchShifter::setRate(double newRate)
{
    speed = newRate;
    applyPitch();
}

void SoundTouchShifter::setPitchOctaves(double octaves)
{
    pitch = std::exp2(octaves); // exact at whole octaves, whose reads then land on whole samples
    applyPitch();
}

void SoundTouchShifter::setPitchSemiTones(double semitones)
{
    setPitchOctaves(semitones / 12.0);
}

// The library's tempo setter only recomputes its window steps: no allocation. A pitch out of
// range, or no number (a non-finite pedal), is held to the resampler's range for both halves,
// so that the stretch and the rate change still agree and the library's window steps stay
// numbers.
void SoundTouchShifter::applyPitch() noexcept
{
    const double kept = PitchResampler::limited(pitch);
    touch->setTempo(1.0 / kept);
    resampler.setRatio(kept * speed);
}

// The stream so far is the held samples then these; all but its last kHeldBack go on.
void SoundTouchShifter::putSamples(const float* samples, unsigned n) noexcept
{
    const int fresh = static_cast<int>(std::min(n, 1u << 30));
    const int passing = std::max(0, heldCount + fresh - kHeldBack);
    const int fromHeld = std::min(heldCount, passing);
    const int fromFresh = passing - fromHeld;
    if (fromHeld > 0)
        stretch->putSamples(held.data(), static_cast<unsigned>(fromHeld));
    if (fromFresh > 0)
        stretch->putSamples(samples, static_cast<unsigned>(fromFresh));
    // At most kHeldBack samples stay: picked one by one, where copies would each call memmove.
    const int kept = heldCount + fresh - passing;
    for (int i = 0; i < kept; ++i)
    {
        const int at = passing + i; // in the stream of held then fresh samples
        held[static_cast<size_t>(i)] =
            at < heldCount ? held[static_cast<size_t>(at)] : samples[at - heldCount];
    }
    heldCount = kept;
}

// Takes from the library only what this output needs; the rest waits in its FIFO, so the
// stretch's bursts are resampled block by block. Where the read positions are exact the source
// comes first and the outputs in one read (a split read pays a head and a tail); elsewhere the
// held source is read first, whose split rounds as it always has.
unsigned SoundTouchShifter::receiveSamples(float* out, unsigned n) noexcept
{
    const int wantedOut = static_cast<int>(std::min(n, 1u << 30));
    int done = resampler.exactPositions() ? 0 : resampler.read(out, wantedOut);
    while (done < wantedOut)
    {
        const bool fetched = fetch(wantedOut - done);
        done += resampler.read(out + done, wantedOut - done);
        if (!fetched)
            break;
    }
    return static_cast<unsigned>(done);
}

// The source `outputs` more outputs still miss, as far as the library has it (more for a fixed
// shifter whose source is only copied); false if none came.
bool SoundTouchShifter::fetch(int outputs) noexcept
{
    // The consumed samples' room is made only when it is needed.
    const int need = resampler.wanted(outputs);
    if (need <= 0)
        return false;
    if (need > resampler.room())
        resampler.compact();
    const int ready = static_cast<int>(std::min(stretch->numSamples(), 1u << 30));
    const int asked = fixedPitch && resampler.unfiltered() ? std::max(need, kAhead) : need;
    const int got = std::min({asked, resampler.room(), ready});
    if (got <= 0)
        return false;
    // Straight from the library's output, which then drops what was taken.
    resampler.commitFrom(stretch->ptrBegin(), got);
    stretch->receiveSamples(static_cast<unsigned>(got));
    return true;
}

void SoundTouchShifter::clear() noexcept
{
    touch->clear();
    heldCount = 0;
    resampler.clear();
}
