#include "dsp/pitch/SoundTouchShifter.h"

#include <soundtouch/SoundTouch.h>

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
} // namespace

SoundTouchShifter::SoundTouchShifter() : touch(std::make_unique<soundtouch::SoundTouch>()) {}

SoundTouchShifter::~SoundTouchShifter() = default;

void SoundTouchShifter::setSetting(int setting, int value)
{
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

void SoundTouchShifter::setRate(double rate)
{
    touch->setRate(rate);
}

void SoundTouchShifter::setPitchOctaves(double octaves)
{
    touch->setPitchOctaves(octaves);
}

void SoundTouchShifter::setPitchSemiTones(double semitones)
{
    touch->setPitchSemiTones(semitones);
}

void SoundTouchShifter::putSamples(const float* samples, unsigned n) noexcept
{
    touch->putSamples(samples, n);
}

unsigned SoundTouchShifter::receiveSamples(float* out, unsigned n) noexcept
{
    return touch->receiveSamples(out, n);
}

void SoundTouchShifter::clear() noexcept
{
    touch->clear();
}
