/*
 * Converts between WAV bytes and one float vector per channel. Reading validates the format chunk
 * first, so the sample loop can decode without further checks. Writing builds the complete file in
 * memory before the output is opened, so channels that cannot be encoded leave an existing file
 * untouched. Numbers are assembled and split byte by byte with shifts, which makes the code
 * independent of the host's byte order.
 */
#include "render/WavFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace vexa::render
{
namespace
{
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
// Marks a longer fmt chunk whose real sample format is stored in its extension.
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Applies to reading and writing. At 64 channels a float frame takes 256 bytes, well within the
// 16-bit block alignment field.
constexpr int kMaxChannels = 64;

// After parseFormat() returns one, tag is PCM or float and blockAlign is at least 2, so parse()
// can divide by it.
struct Format
{
    uint16_t tag = 0;
    int channels = 0;
    int rate = 0;
    int blockAlign = 0;
    int bits = 0;
};

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error(what);
}

// Each byte is widened to uint32_t before shifting; as an int, a top byte of 128 or more would
// reach the sign bit. The bytes 44 AC 00 00 (hex) give 44100.
uint32_t readU32(const uint8_t* p) noexcept
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t readU16(const uint8_t* p) noexcept
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    WavFile::appendLittleEndian(out, v, 4);
}

void putU16(std::vector<uint8_t>& out, uint16_t v)
{
    WavFile::appendLittleEndian(out, v, 2);
}

// Copies exactly four characters without the terminator, so tag must hold at least four.
void putTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

// The caller guarantees that size bytes are readable at p. The checks on size come before the
// reads that depend on them.
Format parseFormat(const uint8_t* p, uint32_t size)
{
    if (size < 16)
        fail("fmt chunk is too short");
    Format f;
    f.tag = readU16(p);
    f.channels = readU16(p + 2);
    // Clamped because a rate above the int range would otherwise turn negative.
    f.rate = static_cast<int>(std::min<uint32_t>(readU32(p + 4), std::numeric_limits<int>::max()));
    f.blockAlign = readU16(p + 12);
    f.bits = readU16(p + 14);
    if (f.tag == kFormatExtensible)
    {
        // The 16 basic bytes, a 2-byte extension size and a 22-byte extension make 40; the
        // sub-format GUID fills bytes 24 to 39.
        if (size < 40)
            fail("extensible fmt chunk is too short");
        f.tag = readU16(p + 24); // the sub-format GUID begins with the plain format tag
    }
    if (f.tag != kFormatPcm && f.tag != kFormatFloat)
        fail("unsupported sample format " + std::to_string(f.tag) + " (PCM and 32-bit float are read)");
    const bool bitsOk = f.tag == kFormatPcm ? (f.bits == 16 || f.bits == 24 || f.bits == 32) : f.bits == 32;
    if (!bitsOk)
        fail("unsupported sample size of " + std::to_string(f.bits) + " bits");
    if (f.channels < 1 || f.channels > kMaxChannels)
        fail("unsupported channel count " + std::to_string(f.channels));
    if (f.rate < 1)
        fail("sample rate is 0");
    // Samples must be tightly packed, since parse() finds a channel by its sample size. Stereo
    // 24-bit needs 2 * 24 / 8 = 6; the same samples stored in 4-byte slots would have 8 and are
    // refused.
    if (f.blockAlign != f.channels * f.bits / 8)
        fail("block alignment " + std::to_string(f.blockAlign) + " does not match the sample format");
    return f;
}

// Reads bits / 8 bytes at p. PCM is divided by 2 to the power of bits - 1, so the 16-bit value
// -32768 becomes exactly -1 and 32767 stays just below 1.
float decodeSample(const uint8_t* p, const Format& f) noexcept
{
    if (f.tag == kFormatFloat)
    {
        const uint32_t bits = readU32(p);
        float v;
        // memcpy reinterprets the bits without breaking the aliasing rules, as a pointer cast
        // would.
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    switch (f.bits)
    {
    case 16:
        return static_cast<float>(static_cast<int16_t>(readU16(p))) / 32768.0f;
    case 24:
    {
        // Sign-extend the 24-bit value through the top of a 32-bit word.
        const auto v =
            static_cast<int32_t>(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24);
        // The low byte is zero, so the division is exact and keeps the sign: FF FF FF becomes
        // -256, then -1. A 24-bit value fits a float without rounding.
        return static_cast<float>(v / 256) / 8388608.0f;
    }
    default:
        // A float cannot hold every 32-bit integer, so the division is done in double and rounding
        // happens once, at the end. The largest positive value rounds to 1.0.
        return static_cast<float>(static_cast<double>(static_cast<int32_t>(readU32(p))) / 2147483648.0);
    }
}
} // namespace

// Walks the chunks and decodes only afterwards, so fmt and data may come in either order. Other
// chunks are skipped, a repeated one replaces the earlier, and the RIFF size field is not
// consulted.
WavFile WavFile::parse(const std::vector<uint8_t>& bytes)
{
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        fail("not a RIFF WAVE file");
    Format format;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    // Fewer than 8 bytes left at the end cannot form a chunk header and are ignored.
    for (size_t pos = 12; pos + 8 <= size;)
    {
        const uint8_t* chunk = bytes.data() + pos;
        const std::string tag(reinterpret_cast<const char*>(chunk), 4);
        const size_t chunkSize = readU32(chunk + 4);
        // The loop condition keeps this subtraction from going below zero, and comparing with the
        // remainder avoids a sum that could overflow.
        if (chunkSize > size - pos - 8)
            fail("chunk \"" + tag + "\" is truncated");
        if (tag == "fmt ")
        {
            format = parseFormat(chunk + 8, static_cast<uint32_t>(chunkSize));
            haveFormat = true;
        }
        else if (tag == "data")
        {
            data = chunk + 8;
            dataSize = chunkSize;
        }
        // A 5-byte chunk advances pos by 14. If the final pad byte is absent, pos passes the end
        // and the loop stops.
        pos += 8 + chunkSize + (chunkSize & 1); // chunks are padded to an even size
    }
    if (!haveFormat)
        fail("no fmt chunk");
    // An empty data chunk still sets the pointer, so it yields a file with zero frames instead of
    // this error.
    if (data == nullptr)
        fail("no data chunk");

    WavFile wav;
    wav.sampleRate = format.rate;
    // Integer division drops an incomplete last frame: 10 bytes at 4 per frame give 2 frames.
    const size_t frames = dataSize / static_cast<size_t>(format.blockAlign);
    const size_t sampleBytes = static_cast<size_t>(format.bits / 8);
    wav.channels.assign(static_cast<size_t>(format.channels), std::vector<float>(frames));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < format.channels; ++c)
        {
            // Frames are interleaved: in 16-bit stereo, channel 1 of frame 3 starts at byte 3 * 4
            // + 2 = 14.
            const uint8_t* p =
                data + i * static_cast<size_t>(format.blockAlign) + static_cast<size_t>(c) * sampleBytes;
            wav.channels[static_cast<size_t>(c)][i] = decodeSample(p, format);
        }
    return wav;
}

WavFile WavFile::load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        fail("cannot open " + path + ": " + std::strerror(errno));
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    if (file.bad())
        fail("cannot read " + path);
    try
    {
        return parse(bytes);
    }
    catch (const std::runtime_error& e)
    {
        // parse() does not know the path, so it is put in front of the message here.
        fail(path + ": " + e.what());
    }
}

std::vector<uint8_t> WavFile::encodeFloat() const
{
    const size_t numCh = channels.size();
    const size_t frames = static_cast<size_t>(numFrames());
    if (numCh < 1 || numCh > kMaxChannels)
        fail("cannot write " + std::to_string(numCh) + " channels");
    for (const auto& channel : channels)
        if (channel.size() != frames)
            fail("channels differ in length");
    // The header's byte rate is 32 bits wide.
    const uint64_t byteRate = uint64_t(std::max(sampleRate, 0)) * numCh * 4;
    if (sampleRate < 1 || byteRate > std::numeric_limits<uint32_t>::max())
        fail("cannot write a sample rate of " + std::to_string(sampleRate));
    const uint64_t dataBytes = uint64_t(frames) * numCh * 4;
    // The margin of 64 covers the 50 bytes that the RIFF size counts besides the samples, so that
    // field cannot overflow.
    if (dataBytes > std::numeric_limits<uint32_t>::max() - 64)
        fail("too long for a WAV file");

    std::vector<uint8_t> out;
    // 58 is the exact header length: the 50 counted bytes plus the RIFF tag and size.
    out.reserve(static_cast<size_t>(dataBytes) + 58);
    putTag(out, "RIFF");
    // Adds the WAVE tag (4), the fmt chunk (8 + 18), the fact chunk (8 + 4) and the data header
    // (8). Any change to the chunks below must be matched here.
    putU32(out, static_cast<uint32_t>(4 + 26 + 12 + 8 + dataBytes));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, 18);
    putU16(out, kFormatFloat);
    putU16(out, static_cast<uint16_t>(numCh));
    putU32(out, static_cast<uint32_t>(sampleRate));
    putU32(out, static_cast<uint32_t>(byteRate));
    putU16(out, static_cast<uint16_t>(numCh * 4));
    putU16(out, 32);
    putU16(out, 0);      // no extension
    putTag(out, "fact"); // required for formats other than PCM
    putU32(out, 4);
    // Counts samples per channel, not the total over all channels.
    putU32(out, static_cast<uint32_t>(frames));
    putTag(out, "data");
    // Always a multiple of 4, so no pad byte has to follow the samples.
    putU32(out, static_cast<uint32_t>(dataBytes));
    for (size_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < numCh; ++c)
        {
            uint32_t bits;
            std::memcpy(&bits, &channels[c][i], sizeof bits);
            putU32(out, bits);
        }
    return out;
}

// The value 0x1234 with 2 bytes appends 34, then 12. bytes must not exceed 8, because shifting a
// 64-bit value by 64 or more is undefined.
void WavFile::appendLittleEndian(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void WavFile::saveFloat(const std::string& path) const
{
    const std::vector<uint8_t> bytes = encodeFloat();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        fail("cannot create " + path + ": " + std::strerror(errno));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write error such as a full disk may appear only now; the
    // test has to come after it.
    file.close();
    if (file.fail())
        fail("cannot write " + path + ": " + std::strerror(errno));
}
} // namespace vexa::render
