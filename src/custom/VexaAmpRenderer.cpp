// The amplifier icon and share image (VexaAmpHelper's renderers).
#include "custom/AmpBrandText.h"
#include "custom/RenderCanvas.h"
#include "custom/RenderResources.h"
#include "custom/VexaAmpHelper.h"
#include "model/JsonInput.h"

namespace
{
using Rect = juce::Rectangle<int>;

// A path inside the HTML folder, like the "cabImage" and "url" texts that cabPicture returns, so
// its caller treats all three alike.
constexpr const char* kStudioCab = "images/SigPath/Cab/CabTypes/BlockControlPanel.cab.Studio.png";

// The same member name is looked up in "TemplateIconImages" for the icon and in "TemplateImages"
// for the share image, so one template serves both pictures.
juce::Image layer(const char* folder, const Json::Value& templateJson, const char* member)
{
    return RenderCanvas::load(RenderResources::file(folder, RenderResources::text(templateJson, member)));
}

// One picture is resolved per template and both callers draw it six times, so the knobs of an
// image cannot differ from each other.
juce::Image knobFrame(const Json::Value& templateJson)
{
    return RenderCanvas::load(RenderResources::knobFrame(RenderResources::firstElementRes(templateJson)));
}

// The icon's cover layer is drawn at 225 pixels high.
juce::Image iconCover(const Json::Value& templateJson)
{
    juce::Image cover = layer("TemplateIconImages", templateJson, "cover");
    // The icon's source rectangle, x 18 to 208 and y 29 to 203, counts pixels at this scale; a
    // cover of 450 by 450 left as it is would show little more than its upper left quarter.
    if (cover.isValid() && cover.getHeight() != 225)
        cover = cover.rescaled(225, 225, juce::Graphics::mediumResamplingQuality);
    return cover;
}

// The cabinet picture, relative to {resources}/HTML: the loader's picture for -1, else the
// list's choice `cabIndex`; the studio cabinet when the list cannot be read, none for an index
// the list does not hold.
std::string cabPicture(int cabIndex)
{
    Json::Value loader;
    // With -1 and a readable loader file the answer is its "cabImage", even an empty one. When
    // that file cannot be read, the code goes on to the list, where -1 fails the range check and
    // gives "", or the studio cabinet if the list cannot be read either.
    if (cabIndex == -1 && RenderResources::readJson("HTML/Config/IRLoader.json", loader))
        return RenderResources::text(JsonInput::member(loader, "data"), "cabImage");
    Json::Value cabs;
    if (!RenderResources::readJson("HTML/Config/cab.json", cabs))
        return kStudioCab;
    const Json::Value& controls = JsonInput::member(JsonInput::member(cabs, "data"), "controls");
    if (!controls.isArray() || controls.empty())
        return "";
    const Json::Value& choices = JsonInput::member(controls[0u], "choices");
    // With 12 choices the indexes 0 to 11 are held and 12 gives "".
    if (!choices.isArray() || cabIndex < 0 || static_cast<Json::ArrayIndex>(cabIndex) >= choices.size())
        return "";
    return RenderResources::text(choices[static_cast<Json::ArrayIndex>(cabIndex)], "url");
}

// The order of the calls is the stacking order, from the page background up to the knobs; moving a
// layer changes what it covers.
void drawShareHead(RenderCanvas& canvas, const Json::Value& templateJson, const std::string& backgroundPath)
{
    const Rect shareSrc(0, 0, 1024, 425);
    // 280 by 116 keeps the proportions of the 1024 by 425 layers: 425 * 280 / 1024 is 116.2.
    const Rect head(10, 15, 280, 116);
    canvas.draw(RenderCanvas::load(RenderResources::file("HTML/images", "Share.BG.png")), {12, 0, 379, 384},
                {0, 0, 300, 300});
    canvas.draw(layer("TemplateImages", templateJson, "case_material"), shareSrc, head);
    if (!backgroundPath.empty())
    {
        // The picture lies inside the head, 2 pixels in from its left and right edges and 15 below
        // its top.
        canvas.draw(RenderCanvas::load(backgroundPath), {0, 0, 600, 212}, {12, 30, 276, 97});
        // The user's picture has just covered the case material, so a texture goes over it again,
        // unless the template has no material. The texture's 2048 by 850 is twice the layer size
        // and fills the same rectangle.
        if (RenderResources::text(templateJson, "case_material") != "case_material_none.png")
            canvas.draw(RenderCanvas::load(RenderResources::file("HTML/images", "leather-texture.png")),
                        {0, 0, 2048, 850}, head);
    }
    canvas.draw(layer("TemplateImages", templateJson, "cover"), shareSrc, head);
    canvas.draw(layer("TemplateImages", templateJson, "panel"), shareSrc, head);
    const juce::Image knob = knobFrame(templateJson);
    // The steps are 41, 41, 42, 41 and 41 pixels, so the places are listed instead of computed.
    for (int x : {32, 73, 114, 156, 197, 238})
        canvas.drawWhole(knob, {x, 75, 30, 34});
}
} // namespace

bool VexaAmpHelper::createAmpIconStreamFromTemplateJson(const Json::Value& templateJson,
                                                        const std::string& name, juce::OutputStream& out)
{
    Json::Value layout;
    // Checked before any drawing, so a failure here leaves `out` untouched.
    if (!AmpBrandText::readLayout(layout))
        return false;
    RenderCanvas canvas(300, 300);
    // This crop is stretched to the square by about 1.58 across and 1.72 down. The three layers
    // share it, or they would no longer line up.
    const Rect src(18, 29, 190, 174);
    const Rect whole(0, 0, 300, 300);
    canvas.draw(layer("TemplateIconImages", templateJson, "case_material"), src, whole);
    canvas.draw(iconCover(templateJson), src, whole);
    canvas.draw(layer("TemplateIconImages", templateJson, "panel"), src, whole);
    const juce::Image knob = knobFrame(templateJson);
    // Each knob is 22 wide in a step of 24, which leaves gaps of 2; the last one starts at 78 + 24
    // * 5 = 198 and ends at 220.
    for (int k = 0; k < 6; ++k)
        canvas.drawWhole(knob, {78 + 24 * k, 88, 22, 24});
    AmpBrandText::draw(canvas, layout, RenderResources::text(templateJson, "brand"), name, 1.1f,
                       {18, 44, 264, 34});
    return canvas.writePng(out);
}

bool VexaAmpHelper::createMossHarborAmpIconStreamFromTemplateJson(const Json::Value& templateJson,
                                                                  const std::string& name,
                                                                  const std::string& backgroundPath,
                                                                  int cabIndex, juce::OutputStream& out)
{
    Json::Value layout;
    if (!AmpBrandText::readLayout(layout))
        return false;
    RenderCanvas work(300, 300);
    drawShareHead(work, templateJson, backgroundPath);
    AmpBrandText::draw(work, layout, RenderResources::text(templateJson, "brand"), name, 1.05f,
                       {18, 37, 264, 34});
    // The cabinet is halved, 596 by 280 to 298 by 140, and covers rows 130 to 269.
    work.draw(RenderCanvas::load(RenderResources::htmlFile(cabPicture(cabIndex))), {0, 0, 596, 280},
              {0, 130, 298, 140});
    // The work image is cut at row 131 and joined again without its top 23 rows: the head strip of
    // 108 rows is narrowed from 300 to 280, and the cabinet strip of 140 rows follows directly
    // below, 108 + 140 = 248. Changing one strip's height means moving the other and resizing the
    // canvas.
    RenderCanvas share(300, 248);
    share.draw(work.image(), {0, 23, 300, 108}, {10, 0, 280, 108});
    share.draw(work.image(), {0, 131, 300, 140}, {0, 108, 300, 140});
    return share.writePng(out);
}
