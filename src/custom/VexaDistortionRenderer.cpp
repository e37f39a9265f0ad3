// The pedal icon, share image and masked background (VexaDistortionHelper's renderers).
#include "custom/RenderCanvas.h"
#include "custom/RenderResources.h"
#include "custom/VexaAmpHelper.h"
#include "custom/VexaDistortionHelper.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"

namespace
{
using Rect = juce::Rectangle<int>;

constexpr int kIconHeight = 512;
// A face beyond this in either direction, or one whose icon would be wider, is no usable face.
constexpr int kMaxSide = 4096;
// The side limit alone does not bound the icon: a face 4096 wide and 100 high passes it, but would
// need 4096 * 512 / 100 = 20971 pixels and is refused.
constexpr int kMaxIconWidth = 16384;

constexpr const char* kFixed = "DistortionTemplateFixedImages";

// {resources}/DistortionTemplateFixedImages/{prefix}{style}{suffix}, the style a plain name.
juce::Image fixedImage(const char* prefix, const std::string& style, const char* suffix)
{
    // The style comes from the template and becomes part of a file name, so it is checked before
    // the path is put together; otherwise the result is an empty image.
    if (!ProductHelper::isSafeName(style))
        return {};
    return RenderCanvas::load(RenderResources::file(kFixed, prefix + style + suffix));
}

// The height's member is a parameter so that an entry can give its width twice: left 10, top 20
// and width 30 then make a square of 30 at (10, 20).
Rect rectOf(const Json::Value& entry, const char* heightMember)
{
    return {RenderResources::integer(entry, "left"), RenderResources::integer(entry, "top"),
            RenderResources::integer(entry, "width"), RenderResources::integer(entry, heightMember)};
}

juce::Image boxImage(const Json::Value& templateJson, const std::string& style, bool withBackground)
{
    // With a user background the template's "Box" choice is ignored and the style's white box
    // becomes the ground for the picture. Without one, "Box" completes the file name: style "S1"
    // and "Red.png" give "S1Red.png".
    if (withBackground)
        return fixedImage("", style, "Default_White.png");
    if (!ProductHelper::isSafeName(style))
        return {};
    return RenderCanvas::load(RenderResources::file("DistortionTemplateImages",
                                                    style + RenderResources::text(templateJson, "Box")));
}

void drawBackground(RenderCanvas& canvas, const std::string& style, const std::string& backgroundPath,
                    Rect face)
{
    const juce::Image picture = RenderCanvas::load(backgroundPath);
    // An unreadable picture skips just this step; the cover below is still drawn and the icon is
    // still made. The picture is stretched to the face's exact size, whatever its own proportions.
    if (picture.isValid())
        canvas.drawMasked(
            fixedImage("", style, "_mask.png"),
            picture.rescaled(face.getWidth(), face.getHeight(), juce::Graphics::mediumResamplingQuality),
            face);
    // Drawn after the picture so that the cover's details lie on top of it.
    canvas.drawWhole(fixedImage("Cover_", style, ".png"), face);
}

void drawControls(RenderCanvas& canvas, const Json::Value& entry, const Json::Value& templateJson)
{
    const juce::Image knob =
        RenderCanvas::load(RenderResources::knobFrame(RenderResources::firstElementRes(templateJson)));
    const Json::Value& knobs = JsonInput::member(entry, "knobs");
    // A "knobs" member that is no array draws no knobs but lets the indicators follow, so the two
    // lists do not depend on each other.
    if (knobs.isArray())
        for (const Json::Value& place : knobs)
            canvas.drawWhole(knob, rectOf(place, "height"));
    const Json::Value& powers = JsonInput::member(entry, "powers");
    if (!powers.isArray())
        return;
    for (const Json::Value& power : powers)
    {
        // Entries with another "pid" are passed over and leave no trace in the picture.
        if (RenderResources::text(power, "pid") != "pedalLED")
            continue;
        const std::string res = RenderResources::text(power, "res");
        // The icon shows the indicator switched on: a "res" of "Red" gives "Switch.Red.On.png".
        const std::string file = ProductHelper::isSafeName(res) ? "Switch." + res + ".On.png" : "";
        // The indicator is square: its width is its height.
        canvas.drawWhole(
            RenderCanvas::load(RenderResources::file("HTML/images/ControlResource/switch", file)),
            rectOf(power, "width"));
    }
}

void drawName(RenderCanvas& canvas, const Json::Value& brand, const std::string& name)
{
    // A "font-size" of 20 becomes a text height of 22.
    const float height = static_cast<float>(RenderResources::integer(brand, "font-size")) * 1.1f;
    canvas.drawText(name, BrandFont::forPedal(RenderResources::text(brand, "font-family")), height,
                    juce::Colours::white, rectOf(brand, "height"));
}
} // namespace

bool VexaDistortionHelper::createAmpIconStreamFromTemplateJson(const Json::Value& templateJson,
                                                               const std::string& name,
                                                               juce::OutputStream& out,
                                                               const std::string& backgroundPath)
{
    Json::Value layout;
    if (!RenderResources::readJson("HTML/Config/distcustompanel.json", layout))
        return false;
    const std::string style = RenderResources::text(templateJson, "panelStyle");
    const Json::Value& entry = JsonInput::member(layout, style);
    const Json::Value& bg = JsonInput::member(entry, "bg");
    const int width = RenderResources::integer(bg, "width");
    const int height = RenderResources::integer(bg, "height");
    // Rules out a zero height before the division below, and bounds the canvas that is made from
    // these numbers.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    // Keeps the face's proportions, rounded down: 300 by 500 gives 300 * 512 / 500 = 307. A very
    // narrow face, such as 4 by 4096, rounds to 0 and is refused by the next check.
    const int iconWidth = static_cast<int>(static_cast<long long>(width) * kIconHeight / height);
    if (iconWidth <= 0 || iconWidth > kMaxIconWidth)
        return false;

    // The face is composed at the layout's own size because the places of knobs, indicators and
    // name are in its pixels; scaling happens once, at the end.
    RenderCanvas face(width, height);
    const Rect whole(0, 0, width, height);
    const bool withBackground = !backgroundPath.empty();
    face.drawWhole(boxImage(templateJson, style, withBackground), whole);
    if (withBackground)
        drawBackground(face, style, backgroundPath, whole);
    // Comes after the background, which would otherwise cover it; controls and name follow so that
    // they stay on top.
    face.drawWhole(fixedImage("Jack and Pedal_", style, ".png"), whole);
    drawControls(face, entry, templateJson);
    drawName(face, JsonInput::member(bg, "brand"), name);

    // Nothing reaches `out` before this second canvas is complete, so the earlier returns leave
    // the stream as it was.
    RenderCanvas icon(iconWidth, kIconHeight);
    icon.drawWhole(face.image(), {0, 0, iconWidth, kIconHeight});
    return icon.writePng(out);
}

bool VexaDistortionHelper::createMossHarborAmpIconStreamFromTemplateJson(const Json::Value& templateJson,
                                                                         const std::string& name,
                                                                         const std::string& backgroundPath,
                                                                         int cabIndex,
                                                                         juce::OutputStream& out)
{
    // The template goes through the amplifier's folders and brand layout here;
    // "distcustompanel.json" plays no part.
    return VexaAmpHelper::createMossHarborAmpIconStreamFromTemplateJson(templateJson, name, backgroundPath,
                                                                        cabIndex, out);
}

bool VexaDistortionHelper::createMaskedBackgroundData(const Json::Value& templateJson,
                                                      const std::string& backgroundPath,
                                                      juce::OutputStream& out)
{
    const juce::Image picture = RenderCanvas::load(backgroundPath);
    // Tested first because the canvas takes its size from the picture.
    if (!picture.isValid())
        return false;
    RenderCanvas canvas(picture.getWidth(), picture.getHeight());
    // The mask is applied over the picture's full bounds, which start at (0, 0). This is the
    // reverse of the icon, where the picture is scaled to the face.
    canvas.drawMasked(fixedImage("", RenderResources::text(templateJson, "panelStyle"), "_mask.png"), picture,
                      picture.getBounds());
    return canvas.writePng(out);
}
