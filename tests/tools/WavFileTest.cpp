/*
 * Checks the WAV reader and writer on byte images built in memory. The helpers work from the
 * inside out: fmtBody lays out the format fields, putChunk adds tag and size, riff adds the outer
 * header, and pcmFile joins them for integer samples. The tests parse such images, or encode and
 * parse back, and compare samples exactly; the failure tests compare messages. The helpers write
 * numbers through WavFile::appendLittleEndian, so they share that routine with the class they
 * test.
 */
#include "render/WavFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

using vexa::render::WavFile;

namespace
{
void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    WavFile::appendLittleEndian(out, v, 4);
}

void putU16(std::vector<uint8_t>& out, uint32_t v)
{
    WavFile::appendLittleEndian(out, v, 2);
}

// `tag` needs at least four characters, since four bytes are copied whatever it holds; that is why
// "fmt " carries a space.
void putChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body)
{
    out.insert(out.end(), tag, tag + 4);
    putU32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    // RIFF chunks start at even offsets. The padding byte is not counted in the size: a three-byte
    // body stores 3 but takes up four bytes.
    if (body.size() % 2 != 0)
        out.push_back(0);
}

// Gives 16 bytes, or 40 when `extensible`. In the long form the leading tag is 0xFFFE and the real
// one moves into the sub-format. `bits` should be a multiple of 8, or the derived byte counts
// round down.
std::vector<uint8_t> fmtBody(uint16_t tag, int channels, int rate, int bits, bool extensible = false)
{
    std::vector<uint8_t> f;
    putU16(f, extensible ? 0xFFFE : tag);
    putU16(f, static_cast<uint32_t>(channels));
    putU32(f, static_cast<uint32_t>(rate));
    putU32(f, static_cast<uint32_t>(rate * channels * bits / 8));
    putU16(f, static_cast<uint32_t>(channels * bits / 8));
    putU16(f, static_cast<uint32_t>(bits));
    if (extensible)
    {
        // Counts the extension bytes after this field: 2 + 4 + 2 + 14 = 22.
        putU16(f, 22);
        putU16(f, static_cast<uint32_t>(bits));
        putU32(f, 3);
        putU16(f, tag); // sub-format GUID: the plain tag, then the fixed tail
        const uint8_t tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        f.insert(f.end(), tail, tail + 14);
    }
    return f;
}

std::vector<uint8_t> riff(const std::vector<uint8_t>& chunks)
{
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // The RIFF size covers what follows the size field: the four letters of WAVE and the chunks.
    putU32(out, static_cast<uint32_t>(4 + chunks.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

// Interleaved integer samples of `bits` bits as a PCM file.
std::vector<uint8_t> pcmFile(int bits, int channels, const std::vector<int64_t>& samples,
                             bool extensible = false)
{
    std::vector<uint8_t> data;
    // The cast keeps the two's complement bits, and the low bits / 8 bytes are written: -32768 at
    // 16 bits becomes 00 80.
    for (int64_t s : samples)
        WavFile::appendLittleEndian(data, static_cast<uint64_t>(s), bits / 8);
    std::vector<uint8_t> chunks;
    putChunk(chunks, "fmt ", fmtBody(1, channels, 44100, bits, extensible));
    putChunk(chunks, "data", data);
    return riff(chunks);
}

std::string parseError(const std::vector<uint8_t>& bytes)
{
    try
    {
        WavFile::parse(bytes);
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return "no error";
}
} // namespace

TEST(WavFile, ReadsPcmOfEverySizeScaledToUnity)
{
    struct Case
    {
        int bits;
        int64_t minimum, half;
    };
    // Full scale is 2^(bits - 1), so `minimum` maps to -1 and `half` to 0.5, as in 16384 / 32768.
    // These quotients are exact in float, which allows comparing with ==.
    for (const Case& k : {Case{16, -32768, 16384}, Case{24, -8388608, 4194304}, Case{32, INT32_MIN, 1 << 30}})
        for (bool extensible : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << k.bits << " bits, extensible " << extensible);
            // Two channels, two frames: {min, half}, {-half, 0}.
            const WavFile wav =
                WavFile::parse(pcmFile(k.bits, 2, {k.minimum, k.half, -k.half, 0}, extensible));
            ASSERT_EQ(wav.numChannels(), 2);
            ASSERT_EQ(wav.numFrames(), 2);
            EXPECT_EQ(wav.sampleRate, 44100);
            // Samples are stored frame by frame, so channel 0 takes the first and third value,
            // `minimum` and -half.
            EXPECT_EQ(wav.channels[0], (std::vector<float>{-1.0f, -0.5f}));
            EXPECT_EQ(wav.channels[1], (std::vector<float>{0.5f, 0.0f}));
        }
}

TEST(WavFile, FloatRoundTripKeepsEverySample)
{
    WavFile wav;
    wav.sampleRate = 96000;
    // -1.5 and 2.0 lie beyond full scale, so the equality below also shows that float files are
    // not clipped.
    wav.channels = {{0.25f, -1.5f, 1e-3f}, {0.0f, 2.0f, -0.125f}};
    const std::vector<uint8_t> bytes = wav.encodeFloat();
    uint16_t tag = 0;
    // The format tag sits at offset 20 when "fmt " is the first chunk: 12 bytes of RIFF header
    // plus 8 of chunk header. Copying it straight into a uint16_t assumes a little-endian host.
    std::memcpy(&tag, bytes.data() + 20, 2);
    EXPECT_EQ(tag, 3); // WAVE_FORMAT_IEEE_FLOAT
    const WavFile back = WavFile::parse(bytes);
    EXPECT_EQ(back.sampleRate, 96000);
    EXPECT_EQ(back.channels, wav.channels);
}

TEST(WavFile, RefusesARateWhoseByteRateOverflowsTheHeader)
{
    WavFile wav;
    wav.channels = {{0.0f}, {0.0f}};
    wav.sampleRate = 536870912; // 2^29 frames a second of two float channels: 2^32 bytes
    EXPECT_THROW(wav.encodeFloat(), std::runtime_error);
    // The largest rate that fits: 536870911 * 8 = 4294967288, just under 2^32.
    wav.sampleRate = 536870911;
    EXPECT_EQ(WavFile::parse(wav.encodeFloat()).sampleRate, 536870911);
}

TEST(WavFile, SkipsUnknownAndOddSizedChunks)
{
    std::vector<uint8_t> chunks;
    putChunk(chunks, "LIST", {1, 2, 3}); // odd size: padded
    // The leading tag is 0xFFFE here, so the reader has to find the float tag 3 in the sub-format.
    putChunk(chunks, "fmt ", fmtBody(3, 1, 48000, 32, true));
    std::vector<uint8_t> data;
    putU32(data, 0x3F000000); // 0.5f
    putChunk(chunks, "data", data);
    const WavFile wav = WavFile::parse(riff(chunks));
    EXPECT_EQ(wav.sampleRate, 48000);
    EXPECT_EQ(wav.channels, (std::vector<std::vector<float>>{{0.5f}}));
}

TEST(WavFile, RejectsBadFilesWithAReason)
{
    std::vector<uint8_t> noData;
    putChunk(noData, "fmt ", fmtBody(1, 1, 44100, 16));
    std::vector<uint8_t> eightBit;
    putChunk(eightBit, "fmt ", fmtBody(1, 1, 44100, 8));
    putChunk(eightBit, "data", {1, 2});
    std::vector<uint8_t> truncated = pcmFile(16, 1, {1, 2, 3});
    // Cuts the last sample: the chunk still announces six bytes, but four remain.
    truncated.resize(truncated.size() - 2);
    std::vector<uint8_t> badAlign;
    std::vector<uint8_t> fmt = fmtBody(1, 2, 44100, 16);
    // Byte 12 is the low byte of the block alignment, after fields of 2, 2, 4 and 4 bytes. Two
    // 16-bit channels need 4.
    fmt[12] = 3;
    putChunk(badAlign, "fmt ", fmt);
    putChunk(badAlign, "data", {0, 0, 0, 0});

    EXPECT_EQ(parseError({'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}), "not a RIFF WAVE file");
    EXPECT_EQ(parseError(riff(noData)), "no data chunk");
    EXPECT_EQ(parseError(riff(eightBit)), "unsupported sample size of 8 bits");
    EXPECT_EQ(parseError(truncated), "chunk \"data\" is truncated");
    EXPECT_EQ(parseError(riff(badAlign)), "block alignment 3 does not match the sample format");
}

TEST(WavFile, FileErrorsNameThePath)
{
    // The folder is missing as well as the file, so the same path makes both loading and saving
    // fail.
    const std::string missing =
        (std::filesystem::temp_directory_path() / "vexa-no-such-dir" / "x.wav").string();
    try
    {
        WavFile::load(missing);
        // FAIL returns from the test, so the saving check below is not reached in that case.
        FAIL() << "loaded a missing file";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    WavFile wav;
    wav.channels = {{0.0f}};
    EXPECT_THROW(wav.saveFloat(missing), std::runtime_error);
}
