/*
 * Gives renderer tests a way to put pictures and JSON into the test resources folder and to
 * inspect the PNG a renderer wrote. Input goes from an image through PNG encoding to a file below
 * resources(). Output is read back either by a full decode or straight from the header bytes, so
 * the declared size can be checked without relying on the decoder. Small builders supply template
 * JSON.
 */
#pragma once

#include "ModelFolderFixture.h"

#include <json/json.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

// Solid colours of the renderer tests' pictures.
inline const juce::Colour kRed(0xffff0000);
inline const juce::Colour kGreen(0xff00ff00);
inline const juce::Colour kBlue(0xff0000ff);
inline const juce::Colour kYellow(0xffffff00);
inline const juce::Colour kGrey(0xff808080);
inline const juce::Colour kWhite(0xffffffff);

// Renderer tests: solid-colour pictures in the test resources folder, and the PNG bytes a
// renderer wrote read back both by the graphics library and from the PNG header directly.
class RenderFixture : public ModelFolderFixture
{
protected:
    static std::string resources() { return testRoot() + "/resources"; }

    static void putImage(const std::string& relative, int width, int height, juce::Colour colour)
    {
        juce::Image image(juce::Image::ARGB, width, height, true);
        image.clear(image.getBounds(), colour);
        putPicture(relative, image);
    }

    static void putPicture(const std::string& relative, const juce::Image& image)
    {
        juce::MemoryOutputStream bytes;
        juce::PNGImageFormat().writeImageToStream(image, bytes);
        // The byte count is passed along because PNG data contains zero bytes, at which a plain C
        // string would end.
        putFile(resources() + "/" + relative,
                std::string(static_cast<const char*>(bytes.getData()), bytes.getDataSize()));
    }

    static void putJson(const std::string& relative, const Json::Value& json)
    {
        putFile(resources() + "/" + relative, Json::StyledWriter().write(json));
    }

    // The format is recognised from the bytes, so a valid image alone does not prove that they are
    // PNG; headerSize checks that. Bytes that cannot be decoded give an invalid image.
    static juce::Image decode(const juce::MemoryOutputStream& png)
    {
        return juce::ImageFileFormat::loadFrom(png.getData(), png.getDataSize());
    }

    // Width and height from the IHDR chunk; {0, 0} when the bytes are no PNG.
    static std::pair<std::uint32_t, std::uint32_t> headerSize(const juce::MemoryOutputStream& png)
    {
        const auto* bytes = static_cast<const unsigned char*>(png.getData());
        static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        // The 24 bytes are the signature (8), chunk length (4), chunk type (4), width (4) and
        // height (4). The length is tested first, so the comparisons and be32 never read past the
        // end.
        if (png.getDataSize() < 24 || std::memcmp(bytes, signature, 8) != 0 ||
            std::memcmp(bytes + 12, "IHDR", 4) != 0)
            return {0, 0};
        // Each byte becomes unsigned before the shift, since one of 0x80 or more shifted by 24
        // would not fit a signed int. For example, 00 00 01 2c gives 300.
        const auto be32 = [bytes](size_t at)
        {
            return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
                   (std::uint32_t(bytes[at + 2]) << 8) | std::uint32_t(bytes[at + 3]);
        };
        return {be32(16), be32(20)};
    }

    // Opaque pixels of exactly `colour`.
    static int countColour(const juce::Image& image, juce::Colour colour)
    {
        // The comparison is exact, so blended pixels on smoothed edges do not count. An invalid
        // image has no width or height and gives 0.
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt(x, y) == colour ? 1 : 0;
        return count;
    }

    static Json::Value rgb(double red, double green, double blue)
    {
        Json::Value colour;
        colour["Red"] = red;
        colour["Green"] = green;
        colour["Blue"] = blue;
        return colour;
    }

    // The template is taken by value, so the caller's copy stays unchanged and calls can be
    // chained, each adding one element. The elements object and its items array are created when
    // absent.
    static Json::Value withKnob(Json::Value templateJson, const std::string& res)
    {
        Json::Value element;
        element["res"] = res;
        templateJson["elements"]["items"].append(element);
        return templateJson;
    }
};
