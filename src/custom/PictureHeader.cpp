#include "custom/PictureHeader.h"

#include <cstring>

namespace
{
int bigEndian16(const unsigned char* bytes)
{
    return (bytes[0] << 8) | bytes[1];
}

long long bigEndian32(const unsigned char* bytes)
{
    return (static_cast<long long>(bigEndian16(bytes)) << 16) | bigEndian16(bytes + 2);
}

bool toSize(long long w, long long h, int& width, int& height)
{
    if (w <= 0 || h <= 0 || w > PictureHeader::kMaxSide || h > PictureHeader::kMaxSide)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// The next marker after 0xFF and any fill bytes; -1 when there is none.
int nextMarker(juce::InputStream& in)
{
    if (in.readByte() != static_cast<char>(0xff))
        return -1;
    for (int fill = 0; fill < 64; ++fill)
    {
        const int marker = static_cast<unsigned char>(in.readByte());
        if (marker != 0xff)
            return in.isExhausted() && marker == 0 ? -1 : marker;
    }
    return -1;
}

// The frame header's size: the segments are walked from the start of the file; a marker
// C0 to CF other than C4 (tables), C8 (reserved) and CC (arithmetic tables) starts a frame.
bool jpegSize(juce::InputStream& in, int& width, int& height)
{
    unsigned char bytes[5];
    for (int segments = 0; segments < 1024; ++segments)
    {
        const int marker = nextMarker(in);
        if (marker < 0)
            return false;
        // Markers without a length: TEM and the restart markers.
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue;
        if (in.read(bytes, 2) != 2 || bigEndian16(bytes) < 2)
            return false;
        const int length = bigEndian16(bytes);
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame)
            return in.read(bytes, 5) == 5 &&
                   toSize(bigEndian16(bytes + 3), bigEndian16(bytes + 1), width, height);
        if (!in.setPosition(in.getPosition() + length - 2))
            return false;
    }
    return false;
}
} // namespace

bool PictureHeader::declaredSize(juce::InputStream& in, int& width, int& height)
{
    unsigned char head[24] = {};
    const int got = in.read(head, 2);
    if (got == 2 && head[0] == 0xff && head[1] == 0xd8)
        return jpegSize(in, width, height);
    if (got != 2 || in.read(head + 2, 22) != 22)
        return false;
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head, png, 8) == 0 && std::memcmp(head + 12, "IHDR", 4) == 0)
        return toSize(bigEndian32(head + 16), bigEndian32(head + 20), width, height);
    if (std::memcmp(head, "GIF8", 4) == 0)
        return toSize(head[6] | (head[7] << 8), head[8] | (head[9] << 8), width, height);
    return false;
}

bool PictureHeader::fitsInMemory(const juce::File& file)
{
    juce::FileInputStream in(file);
    int width = 0;
    int height = 0;
    return in.openedOk() && declaredSize(in, width, height) &&
           static_cast<long long>(width) * height <= kMaxPixels;
}
