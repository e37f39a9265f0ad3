#pragma once

#include "custom/BrandFont.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

// An off-screen ARGB picture, cleared to transparent, and the few drawing operations the icon
// renderers use. Images are drawn untinted; an empty image, or an empty source or destination
// rectangle, draws nothing. Message thread (or any one thread per canvas).
class RenderCanvas
{
public:
    RenderCanvas(int width, int height);
    RenderCanvas(const RenderCanvas&) = delete;
    RenderCanvas& operator=(const RenderCanvas&) = delete;

    // The picture file by content (PNG, JPEG, GIF); an empty image when it is missing,
    // unreadable, declares a size beyond PictureHeader's limits or does not decode whole.
    static juce::Image load(const std::string& path);

    // `src` of the image scaled into `dst`.
    void draw(const juce::Image& image, juce::Rectangle<int> src, juce::Rectangle<int> dst);
    // The whole image scaled into `dst`.
    void drawWhole(const juce::Image& image, juce::Rectangle<int> dst);
    // The whole of `mask` scaled into `dst`, its alpha channel filled with `paint` tiled from
    // the canvas origin at full opacity: `paint` shows where the mask is opaque.
    void drawMasked(const juce::Image& mask, const juce::Image& paint, juce::Rectangle<int> dst);
    // One line of `text` (UTF-8) centred in `box`; glyphs beyond the box's width are left out.
    void drawText(const std::string& text, const BrandFont& font, float height, juce::Colour colour,
                  juce::Rectangle<int> box);

    const juce::Image& image() const { return m_image; }
    // The picture as PNG bytes appended to `out`; false, with nothing written, when it cannot
    // be encoded.
    bool writePng(juce::OutputStream& out) const;

private:
    juce::Image m_image;
    juce::Graphics m_graphics;
};
