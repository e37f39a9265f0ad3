/*
 * Builds picture bytes in memory, either encoded by the graphics library or written out by hand,
 * and checks which of them are accepted. The first test passes the bytes straight to the reader of
 * declared sizes. The later tests write them into the fixture's resources folder and expect the
 * pedal background renderer to refuse pictures that are too large, cut short or damaged.
 */
#include "custom/PictureHeader.h"
#include "RenderFixture.h"
#include "custom/PictureCheck.h"
#include "custom/VexaDistortionHelper.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
using PictureHeaderTest = RenderFixture;

// The picture is cleared to black, so its bytes depend only on format and size. The check inside
// is an EXPECT because ASSERT macros need a function that returns void.
std::string encoded(juce::ImageFileFormat& format, int width, int height)
{
    juce::Image image(juce::Image::RGB, width, height, true);
    juce::MemoryOutputStream bytes;
    EXPECT_TRUE(format.writeImageToStream(image, bytes));
    return std::string(static_cast<const char*>(bytes.getData()), bytes.getDataSize());
}

// A PNG signature and header chunk declaring `width` by `height`, and nothing after it.
std::string pngHeader(std::uint32_t width, std::uint32_t height)
{
    // The explicit length of 16 keeps the zero bytes; without it the text would end after the 8
    // signature bytes. The rest is the chunk length, 13, and the chunk type.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores numbers with the high byte first: 16384 is 0x4000 and becomes 00 00 40 00.
    for (std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((value >> shift) & 0xff);
    // These five bytes complete the 13 of the chunk, after four each for width and height. The
    // result is 29 bytes long.
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

// The stream reads the caller's bytes without copying them, so they must outlive it, as they do
// within this call.
bool declared(const std::string& bytes, int& width, int& height)
{
    juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
    return PictureHeader::declaredSize(in, width, height);
}

TEST_F(PictureHeaderTest, DeclaredSizes)
{
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    struct Case
    {
        std::string bytes;
        bool readable;
        int width;
        int height;
    };
    // GIF sizes have the low byte first: 2c 01 is 0x012c, which is 300. The JPEG frame has the
    // high byte first and puts height before width: 01 e0 is 480 and 02 80 is 640. The short JPEG
    // case gives a segment length of 1, less than the two bytes the length field itself takes.
    const Case cases[] = {
        {encoded(png, 30, 20), true, 30, 20},
        {encoded(jpeg, 33, 17), true, 33, 17},
        {std::string("GIF89a\x2c\x01\x10\x00", 10) + std::string(14, '\0'), true, 300, 16},
        {pngHeader(100000, 10), false, 0, 0},
        {pngHeader(0, 10), false, 0, 0},
        {"not a picture at all, long enough", false, 0, 0},
        {"", false, 0, 0},
        {std::string("\xff\xd8\xff\xe0\x00\x01", 6), false, 0, 0},
        // Fill bytes before a marker, then a frame of 640 by 480.
        {std::string("\xff\xd8\xff\xff\xff\xc0\x00\x11\x08\x01\xe0\x02\x80", 13), true, 640, 480},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        int width = 0;
        int height = 0;
        EXPECT_EQ(declared(cases[i].bytes, width, height), cases[i].readable) << "case " << i;
        // Sizes are compared for readable cases only, so what a refusal leaves in width and height
        // is not fixed here.
        if (cases[i].readable)
        {
            EXPECT_EQ(std::make_pair(width, height), std::make_pair(cases[i].width, cases[i].height))
                << "case " << i;
        }
    }
}

// A file of 29 bytes declares 268435456 pixels, which would take one GiB at four bytes each.
TEST_F(PictureHeaderTest, HugeDeclaredPicturesAreNotDecoded)
{
    // 16384 by 16384 is within each side's limit but beyond the pixel limit.
    putFile(resources() + "/huge.png", pngHeader(16384, 16384));
    juce::MemoryOutputStream out;
    EXPECT_FALSE(
        VexaDistortionHelper::createMaskedBackgroundData(Json::Value(), resources() + "/huge.png", out));
    // A refusal must also leave the output stream empty.
    EXPECT_EQ(out.getDataSize(), 0u);
}

TEST_F(PictureHeaderTest, DamagedPicturesAreRefusedBeforeTheyAreDrawn)
{
    juce::PNGImageFormat png;
    const std::string whole = encoded(png, 200, 100);
    std::string damaged = whole;
    // Flipping bits with a nonzero value changes each of the 16 bytes but keeps the file's length,
    // so the damage cannot be told from the size.
    for (size_t i = whole.size() / 2; i < whole.size() / 2 + 16; ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    const struct
    {
        std::string bytes;
        bool valid;
    } cases[] = {{whole, true}, {whole.substr(0, whole.size() * 2 / 3), false}, {damaged, false}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // Each case overwrites the same file. A result remembered by path from the whole picture
        // would therefore fail the two cases after it.
        putFile(resources() + "/background.png", cases[i].bytes);
        const juce::File file(resources() + "/background.png");
        EXPECT_EQ(PictureCheck::load(file).isValid(), cases[i].valid) << "case " << i;
        juce::MemoryOutputStream out;
        EXPECT_EQ(VexaDistortionHelper::createMaskedBackgroundData(Json::Value(),
                                                                   file.getFullPathName().toStdString(), out),
                  cases[i].valid)
            << "case " << i;
    }
}
} // namespace
