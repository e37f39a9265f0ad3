// WAV files as the render tool reads them. What it reads, its writer writes and it reads back
// the same, bit for bit.
#include "FuzzEnvironment.h"

#include "render/WavFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

using vexa::render::WavFile;

namespace
{
bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

bool sameBits(const WavFile& a, const WavFile& b)
{
    if (a.sampleRate != b.sampleRate || a.channels.size() != b.channels.size())
        return false;
    for (size_t c = 0; c < a.channels.size(); ++c)
        if (!sameBits(a.channels[c], b.channels[c]))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WavFile file;
    try
    {
        file = WavFile::parse(std::vector<uint8_t>(data, data + size));
    }
    catch (const std::runtime_error&)
    {
        return 0;
    }
    std::vector<uint8_t> written;
    try
    {
        written = file.encodeFloat();
    }
    catch (const std::runtime_error&)
    {
        return 0; // a format the writer refuses (a byte rate its header cannot hold)
    }
    try
    {
        if (!sameBits(file, WavFile::parse(written)))
            std::abort();
    }
    catch (const std::runtime_error&)
    {
        std::abort();
    }
    return 0;
}
