/*
 * Delays input to the wrapped shifter through a linear buffer, where the held samples are the
 * `count` ones starting at `first`. Input beyond the permitted lag is passed on oldest first, and
 * a read that comes up short releases everything held and tries again. Setters empty the buffer
 * before forwarding, so the wrapped shifter gets samples and changes in the order they were given.
 */
#include "dsp/pitch/StaggeredShifter.h"

#include <algorithm>

StaggeredShifter::StaggeredShifter(std::unique_ptr<PitchShifter> wrapped) : shifter(std::move(wrapped)) {}

void StaggeredShifter::applyLag() noexcept
{
    // For example, 40 ms less 8 ms at 48000 Hz is a step of 1536 samples, so the lag is 768, or
    // 384 at a share of 0.5. An overlap longer than the sequence gives 0.
    const long step = static_cast<long>(sequenceMs - overlapMs) * static_cast<long>(sampleRate) / 1000;
    const auto most = static_cast<double>(std::clamp(step / 2, 0L, static_cast<long>(kCapacity / 2)));
    maxHeld = static_cast<int>(most * lagShare);
}

void StaggeredShifter::setLagShare(double share) noexcept
{
    lagShare = std::clamp(share, 0.0, 1.0);
    applyLag();
}

// Every change applies after all the input given so far.
PitchShifter& StaggeredShifter::handedOver() noexcept
{
    handOver(count);
    return *shifter;
}

void StaggeredShifter::setSetting(int setting, int value)
{
    handedOver().setSetting(setting, value);
    if (setting == kSequenceMs)
        sequenceMs = value;
    else if (setting == kOverlapMs)
        overlapMs = value;
    // Runs for every setting, so even one unrelated to the windows restores a lag that reads had
    // shortened.
    applyLag();
}

void StaggeredShifter::setSampleRate(unsigned rate)
{
    handedOver().setSampleRate(rate);
    sampleRate = rate;
    applyLag();
}

void StaggeredShifter::setChannels(unsigned channels)
{
    handedOver().setChannels(channels);
}

void StaggeredShifter::setRate(double rate)
{
    handedOver().setRate(rate);
}

void StaggeredShifter::setPitchOctaves(double octaves)
{
    handedOver().setPitchOctaves(octaves);
}

void StaggeredShifter::setPitchSemiTones(double semitones)
{
    handedOver().setPitchSemiTones(semitones);
}

void StaggeredShifter::handOver(int n) noexcept
{
    if (n <= 0)
        return;
    shifter->putSamples(held.data() + first, static_cast<unsigned>(n));
    first += n;
    count -= n;
    if (count == 0)
        first = 0;
}

void StaggeredShifter::putSamples(const float* samples, unsigned n) noexcept
{
    if (n == 0)
        return;
    // Held samples must go first here, or the new block would overtake them.
    if (maxHeld == 0 || n > static_cast<unsigned>(kCapacity - count))
    {
        handOver(count);
        shifter->putSamples(samples, n);
        return;
    }
    const int size = static_cast<int>(n);
    // count + size fits by the check above, so moving the held samples to the front always makes
    // enough room.
    if (first + count + size > kCapacity)
    {
        std::copy(held.begin() + first, held.begin() + first + count, held.begin());
        first = 0;
    }
    std::copy(samples, samples + size, held.begin() + first + count);
    count += size;
    if (count > maxHeld)
        handOver(count - maxHeld);
}

unsigned StaggeredShifter::receiveSamples(float* out, unsigned n) noexcept
{
    const unsigned got = shifter->receiveSamples(out, n);
    flowing = flowing || got > 0;
    if (got >= n || count == 0)
        return got;
    handOver(count);
    const unsigned more = shifter->receiveSamples(out + got, n - got);
    const bool wasFlowing = flowing;
    flowing = flowing || got + more > 0;
    // Asked for 128 with 100 ready, a retry yielding 28 cuts a lag of 768 to 740. Output that
    // first appears in the retry after a clear cuts nothing.
    if (more > 0 && wasFlowing)
        maxHeld = std::max(0, maxHeld - static_cast<int>(more));
    return got + more;
}

void StaggeredShifter::clear() noexcept
{
    shifter->clear();
    // Held input is dropped, not handed over, and a shortened lag stays shortened.
    flowing = false;
    first = 0;
    count = 0;
}
