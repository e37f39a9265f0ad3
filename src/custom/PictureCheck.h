#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

// Pictures from outside (a downloaded or uploaded background) decoded without trusting them.
// The graphics library's PNG reader does not come back from a damaged file, so a PNG is first
// read through whole by the system's PNG library, which reports damage as an error.
class PictureCheck
{
public:
    PictureCheck() = delete;

    // The picture in the file; invalid when it is unreadable, declares a size beyond
    // PictureHeader's limits, or does not decode whole.
    static juce::Image load(const juce::File& file);
    // Whether the bytes are a PNG that decodes whole; other formats pass.
    static bool pngDecodesWhole(const void* data, size_t size);
};
