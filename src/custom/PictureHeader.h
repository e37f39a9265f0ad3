#pragma once

#include <juce_core/juce_core.h>

// The size a picture file declares, read from its header before anything is decoded, so that
// a picture from outside (a downloaded background) cannot make the decoder allocate gigabytes.
class PictureHeader
{
public:
    PictureHeader() = delete;

    static constexpr int kMaxSide = 16384;
    static constexpr long long kMaxPixels = 50'000'000;

    // True when the file is a PNG, JPEG or GIF whose declared size is within the limits.
    static bool fitsInMemory(const juce::File& file);
    // The declared width and height; false when the header cannot be read.
    static bool declaredSize(juce::InputStream& in, int& width, int& height);
};
