/*
 * Decodes a picture only after its header's declared size and, for a PNG, a full trial read have
 * passed.
 */
#include "custom/PictureCheck.h"

#include "custom/PictureHeader.h"

#include <png.h>

#include <vector>

juce::Image PictureCheck::load(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || !PictureHeader::fitsInMemory(file) || !file.loadFileAsData(bytes) ||
        !pngDecodesWhole(bytes.getData(), bytes.getSize()))
        return {};
    return juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize());
}

bool PictureCheck::pngDecodesWhole(const void* data, size_t size)
{
    // Not a PNG, so there is nothing to object to here.
    if (size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0)
        return true;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, size) == 0)
        return false;
    image.format = PNG_FORMAT_RGBA;
    // Sized by the format set above: four bytes a pixel, so 100 by 50 takes 20000.
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    const bool whole = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return whole;
}
