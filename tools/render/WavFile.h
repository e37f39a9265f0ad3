#pragma once

#include "fxrun/FxRunner.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vexa::render
{
// A WAV file in memory: reads 16-, 24- and 32-bit PCM and 32-bit float (plain or
// WAVE_FORMAT_EXTENSIBLE), writes 32-bit float (WAVE_FORMAT_IEEE_FLOAT). Samples are floats,
// PCM scaled to -1..1. Every failure throws std::runtime_error with a message that says what
// is wrong.
class WavFile
{
public:
    int sampleRate = 48000;
    fxrun::Signal channels; // one vector per channel, all of one length

    int numChannels() const noexcept { return static_cast<int>(channels.size()); }
    int numFrames() const noexcept { return channels.empty() ? 0 : static_cast<int>(channels[0].size()); }

    static WavFile load(const std::string& path);
    static WavFile parse(const std::vector<uint8_t>& bytes);

    std::vector<uint8_t> encodeFloat() const;
    void saveFloat(const std::string& path) const;

    // Appends the low `bytes` bytes of value, least significant first (the byte order of WAV).
    static void appendLittleEndian(std::vector<uint8_t>& out, uint64_t value, int bytes);
};
} // namespace vexa::render
