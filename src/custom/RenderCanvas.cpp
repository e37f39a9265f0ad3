/*
 * Composes a picture in memory through one graphics context that stays open on the image for the
 * canvas's life. Each drawing call paints over what earlier calls left, so the order of calls is
 * the order of the layers. Pictures enter through load, and the result leaves through image or
 * writePng.
 */
#include "custom/RenderCanvas.h"

#include "custom/PictureCheck.h"
#include "custom/SystemFonts.h"
#include "model/Utf8Conversion.h"

// The image must be declared before the context in the class, because members are built in that
// order and the context draws into the image.
RenderCanvas::RenderCanvas(int width, int height)
    : m_image(juce::Image::ARGB, width, height, true), m_graphics(m_image)
{
}

juce::Image RenderCanvas::load(const std::string& path)
{
    if (path.empty())
        return {};
    return PictureCheck::load(juce::File(juce::String::fromUTF8(path.c_str())));
}

void RenderCanvas::draw(const juce::Image& image, juce::Rectangle<int> src, juce::Rectangle<int> dst)
{
    if (!image.isValid() || src.isEmpty() || dst.isEmpty())
        return;
    m_graphics.drawImage(image, dst.getX(), dst.getY(), dst.getWidth(), dst.getHeight(), src.getX(),
                         src.getY(), src.getWidth(), src.getHeight());
}

void RenderCanvas::drawWhole(const juce::Image& image, juce::Rectangle<int> dst)
{
    draw(image, image.getBounds(), dst);
}

void RenderCanvas::drawMasked(const juce::Image& mask, const juce::Image& paint, juce::Rectangle<int> dst)
{
    if (!mask.isValid() || !paint.isValid() || dst.isEmpty())
        return;
    // The final `true` below makes drawImage fill the mask's alpha with the current brush, so the
    // tiled fill has to be set first.
    m_graphics.setTiledImageFill(paint, 0, 0, 1.0f);
    m_graphics.drawImage(mask, dst.getX(), dst.getY(), dst.getWidth(), dst.getHeight(), 0, 0, mask.getWidth(),
                         mask.getHeight(), true);
    // Takes the tiled picture out of the brush, so that it does not carry over into later drawing.
    m_graphics.setColour(juce::Colours::black);
}

void RenderCanvas::drawText(const std::string& text, const BrandFont& font, float height, juce::Colour colour,
                            juce::Rectangle<int> box)
{
    // The negated comparison also refuses a NaN height, which `height <= 0.0f` would let through.
    if (text.empty() || !(height > 0.0f) || box.isEmpty())
        return;
    const juce::String family = juce::String::fromUTF8(SystemFonts::installedFamily(font.family).c_str());
    m_graphics.setFont(juce::Font(family, height, font.bold ? juce::Font::bold : juce::Font::plain));
    m_graphics.setColour(colour);
    m_graphics.drawText(juce::String::fromUTF8(validUtf8(text).c_str()), box, juce::Justification::centred,
                        false);
}

bool RenderCanvas::writePng(juce::OutputStream& out) const
{
    // The bytes reach `out` only after the whole picture is encoded, so a failed encoding leaves
    // it untouched.
    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat png;
    if (!png.writeImageToStream(m_image, bytes))
        return false;
    return out.write(bytes.getData(), bytes.getDataSize());
}
