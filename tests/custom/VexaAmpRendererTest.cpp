/*
 * Checks the amplifier pictures by probing pixels of the decoded PNGs, and checks the font and
 * colour rules for brand names. A test puts flat coloured pictures and JSON files into the
 * resource folder, renders through `icon` or `share`, and compares single pixels or counts of one
 * colour, so the colour found tells which layer ended up on top. `SetUp` provides the layout file
 * that rendering depends on, and tests needing another layout overwrite it. Files change between
 * renders inside one test, so the expectations hold only while the helper reads them afresh for
 * each picture.
 */
#include "RenderFixture.h"
#include "custom/BrandFont.h"
#include "custom/VexaAmpHelper.h"

#include <cstdlib>
#include <filesystem>

namespace
{
class VexaAmpRendererTest : public RenderFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the layout is written into the resource folder it
        // works with. Rendering fails without a layout that parses, so tests of this fixture start
        // from this small one.
        RenderFixture::SetUp();
        Json::Value layout;
        layout["Plain"]["parameters"]["font-family"] = "Arial";
        layout["Plain"]["parameters"]["icon-font-size"] = 20;
        putJson("HTML/vexa_integration/BrandFontsLayout.json", layout);
    }

    static juce::Image icon(const Json::Value& templateJson, const std::string& name = "")
    {
        // The stream is local, so each call decodes just the picture it asked for. A failed render
        // is recorded by EXPECT_TRUE and does not stop the caller, which then probes whatever
        // `decode` returns.
        juce::MemoryOutputStream png;
        EXPECT_TRUE(VexaAmpHelper::createAmpIconStreamFromTemplateJson(templateJson, name, png));
        return decode(png);
    }

    static juce::Image share(const Json::Value& templateJson, const std::string& background, int cabIndex)
    {
        // The amplifier name is passed empty, so no lettering can cover the pixels the share tests
        // probe.
        juce::MemoryOutputStream png;
        EXPECT_TRUE(VexaAmpHelper::createMossHarborAmpIconStreamFromTemplateJson(templateJson, "", background,
                                                                                 cabIndex, png));
        return decode(png);
    }

    // Builds a template with a single member set, so the probed colour can be put down to that
    // member alone.
    static Json::Value look(const char* member, const std::string& file)
    {
        Json::Value templateJson;
        templateJson[member] = file;
        return templateJson;
    }
};

TEST(BrandFontTest, FamilyRules)
{
    struct Case
    {
        const char* text;
        BrandFont amplifier;
        BrandFont pedal;
    };
    // The two rules differ in what ends the family and what counts as bold. "ArialNarrow-Bold"
    // gives plain Arial for an amplifier but bold ArialNarrow for a pedal, and "Arial-BoldMT" is
    // bold for the pedal only. An empty name falls back to plain Arial in both.
    const Case cases[] = {
        {"Arial-BoldMT", {"Arial", false}, {"Arial", true}},
        {"Helvetica-Bold", {"Helvetica", true}, {"Helvetica", true}},
        {"", {"Arial", false}, {"Arial", false}},
        {"Times New Roman", {"Times New Roman", false}, {"Times New Roman", false}},
        {"ArialNarrow-Bold", {"Arial", false}, {"ArialNarrow", true}},
        {"Futura-Medium-Bold", {"Futura", true}, {"Futura", true}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(BrandFont::forAmplifier(c.text), c.amplifier) << c.text;
        EXPECT_EQ(BrandFont::forPedal(c.text), c.pedal) << c.text;
    }
}

TEST(BrandFontTest, ColourChannels)
{
    // A channel is scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127. Values beyond
    // the range are clamped, as 2.5 to 255 and -1.0 to 0, and text gives 0 even when it reads as a
    // number.
    EXPECT_EQ(brandColourChannel(Json::Value(0.5)), 127);
    EXPECT_EQ(brandColourChannel(Json::Value(1.0)), 255);
    EXPECT_EQ(brandColourChannel(Json::Value(0)), 0);
    EXPECT_EQ(brandColourChannel(Json::Value(2.5)), 255);
    EXPECT_EQ(brandColourChannel(Json::Value(-1.0)), 0);
    EXPECT_EQ(brandColourChannel(Json::Value("0.5")), 0);
}

TEST_F(VexaAmpRendererTest, PicturesAreRealPngsOfTheirSizes)
{
    juce::MemoryOutputStream iconPng;
    ASSERT_TRUE(VexaAmpHelper::createAmpIconStreamFromTemplateJson(Json::Value(), "Amp", iconPng));
    // The size is checked twice, in the PNG header and in the decoded picture, so the two must
    // agree.
    EXPECT_EQ(headerSize(iconPng), std::make_pair(300u, 300u));
    EXPECT_EQ(decode(iconPng).getBounds(), juce::Rectangle<int>(0, 0, 300, 300));

    juce::MemoryOutputStream sharePng;
    ASSERT_TRUE(
        VexaAmpHelper::createMossHarborAmpIconStreamFromTemplateJson(Json::Value(), "Amp", "", 0, sharePng));
    EXPECT_EQ(headerSize(sharePng), std::make_pair(300u, 248u));
    EXPECT_EQ(decode(sharePng).getBounds(), juce::Rectangle<int>(0, 0, 300, 248));
}

TEST_F(VexaAmpRendererTest, WithoutTheLayoutFileNothingIsWritten)
{
    for (const char* layout : {"", "{ not json"})
    {
        // This overwrites the valid layout from `SetUp`, once with an empty file and once with
        // text that does not parse. One stream serves both renderers, so the final size of 0 shows
        // that neither wrote a partial picture before failing.
        putFile(resources() + "/HTML/vexa_integration/BrandFontsLayout.json", layout);
        juce::MemoryOutputStream png;
        EXPECT_FALSE(VexaAmpHelper::createAmpIconStreamFromTemplateJson(Json::Value(), "Amp", png));
        EXPECT_FALSE(
            VexaAmpHelper::createMossHarborAmpIconStreamFromTemplateJson(Json::Value(), "Amp", "", 0, png));
        EXPECT_EQ(png.getDataSize(), 0u);
    }
}

TEST_F(VexaAmpRendererTest, IconCoverIsDrawnAt225PixelsHigh)
{
    // Blue left of `split`, green right of it. Source x 202 reaches the icon's right side: at
    // 225 pixels high that is green, drawn as it is blue.
    struct Case
    {
        int width;
        int height;
        int split;
        juce::Colour right;
    };
    // The 450 by 450 cover shrinks to 225 by 225 and its split moves to 112.5, so x 202 is green.
    // The 300 by 225 cover already has the right height and keeps its split at 250, so x 202 is
    // blue. Squeezing its width to 225 as well would move the split to 187.5 and turn that pixel
    // green.
    for (const Case& c : {Case{450, 450, 225, kGreen}, Case{300, 225, 250, kBlue}})
    {
        juce::Image cover(juce::Image::ARGB, c.width, c.height, true);
        cover.clear({0, 0, c.split, c.height}, kBlue);
        cover.clear({c.split, 0, c.width - c.split, c.height}, kGreen);
        putPicture("TemplateIconImages/cover.png", cover);
        const juce::Image picture = icon(look("cover", "cover.png"));
        EXPECT_EQ(picture.getPixelAt(290, 150), c.right) << c.width << " by " << c.height;
        EXPECT_EQ(picture.getPixelAt(10, 150), kBlue);
    }
}

TEST_F(VexaAmpRendererTest, IconLayersAndKnobs)
{
    putImage("TemplateIconImages/case.png", 225, 225, kRed);
    // The panel is fully transparent, so the red case must still show through it at (150, 250).
    putImage("TemplateIconImages/panel.png", 225, 225, juce::Colours::transparentBlack);
    putImage("HTML/images/ControlResource/knob/k/0000.png", 44, 48, kYellow);
    Json::Value templateJson = look("case_material", "case.png");
    templateJson["panel"] = "panel.png";
    const juce::Image picture = icon(withKnob(templateJson, "k"));
    EXPECT_EQ(picture.getPixelAt(150, 250), kRed);
    // Six frames of 22 by 24 from x = 78, 24 apart: (89, 100) is in the first, (78 + 5 * 24 + 11) the last.
    EXPECT_EQ(picture.getPixelAt(89, 100), kYellow);
    EXPECT_EQ(picture.getPixelAt(209, 100), kYellow);
    // The last frame starts at 78 + 5 * 24 = 198 and ends at 220, so x 230 lies past the knobs and
    // shows the case again.
    EXPECT_EQ(picture.getPixelAt(230, 100), kRed);
}

TEST_F(VexaAmpRendererTest, NamesThatLeaveTheirFolderDrawNothing)
{
    // Each would name a red picture if it were joined as it stands.
    putImage("x", 2048, 2048, kRed);
    putImage("TemplateIconImages/x", 225, 225, kRed);
    putImage("HTML/images/ControlResource/x/0000.png", 44, 48, kRed);
    for (const char* member : {"case_material", "cover", "panel"})
        for (const char* name : {"../x", "/x", "..", "."})
        {
            const juce::Image picture = icon(look(member, name));
            EXPECT_EQ(picture.getPixelAt(150, 250).getAlpha(), 0) << member << " " << name;
        }
    const juce::Image knobs = icon(withKnob(Json::Value(), "../x"));
    EXPECT_EQ(knobs.getPixelAt(89, 100).getAlpha(), 0);
}

TEST_F(VexaAmpRendererTest, ShareBackgroundAndTexture)
{
    // (150, 50) of the share image lies in the amplifier head, clear of the knobs and name.
    putImage("HTML/images/Share.BG.png", 391, 384, kGrey);
    putImage("TemplateImages/case.png", 1024, 425, kYellow);
    putImage("TemplateImages/case_material_none.png", 1024, 425, juce::Colours::transparentBlack);
    putImage("HTML/images/leather-texture.png", 2048, 850, kRed);
    const std::string background = resources() + "/bg.png";
    putImage("bg.png", 600, 212, kBlue);
    struct Case
    {
        const char* caseMaterial;
        std::string background;
        juce::Colour expected;
    };
    // Without a background file the case picture is drawn as it is, and a transparent one lets
    // Share.BG.png show. With a background file the leather texture takes the place of the case
    // picture, also when no case material is named, while "case_material_none.png" leaves the
    // texture out so the background shows.
    const Case cases[] = {
        {"case.png", "", kYellow},      {"case_material_none.png", "", kGrey},
        {"case.png", background, kRed}, {"case_material_none.png", background, kBlue},
        {"", background, kRed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(share(look("case_material", c.caseMaterial), c.background, 0).getPixelAt(150, 50),
                  c.expected)
            << c.caseMaterial << " / " << c.background;
}

TEST_F(VexaAmpRendererTest, ShareCabinetPicture)
{
    // (150, 178) of the share image lies in the cabinet band.
    Json::Value cabs;
    for (const char* url : {"cab/a.png", "cab/b.png", "cab/c.png"})
    {
        Json::Value choice;
        choice["url"] = url;
        cabs["data"]["controls"][0u]["choices"].append(choice);
    }
    putJson("HTML/Config/cab.json", cabs);
    Json::Value loader;
    loader["data"]["cabImage"] = "cab/ir.png";
    putJson("HTML/Config/IRLoader.json", loader);
    putImage("HTML/cab/a.png", 596, 280, kRed);
    putImage("HTML/cab/b.png", 596, 280, kGreen);
    putImage("HTML/cab/c.png", 596, 280, kBlue);
    putImage("HTML/cab/ir.png", 596, 280, kYellow);
    putImage("HTML/images/SigPath/Cab/CabTypes/BlockControlPanel.cab.Studio.png", 596, 280, kGrey);

    const auto cabinet = [](int cabIndex) { return share(Json::Value(), "", cabIndex).getPixelAt(150, 178); };
    // Indexes 0 to 2 pick from the choices in cab.json, and -1 takes `cabImage` from
    // IRLoader.json. The neighbours just outside, 3 and -2, draw nothing rather than falling back
    // to some other cabinet.
    EXPECT_EQ(cabinet(2), kBlue);
    EXPECT_EQ(cabinet(0), kRed);
    EXPECT_EQ(cabinet(-1), kYellow);
    EXPECT_EQ(cabinet(3).getAlpha(), 0);
    EXPECT_EQ(cabinet(-2).getAlpha(), 0);

    // The two files fail differently. A broken IRLoader.json leaves -1 without a picture, but a
    // broken cab.json brings the Studio picture for -1 as well as for 1. IRLoader.json is still
    // broken at that point, so the grey for -1 cannot come from it.
    putFile(resources() + "/HTML/Config/IRLoader.json", "not json");
    EXPECT_EQ(cabinet(-1).getAlpha(), 0);
    putFile(resources() + "/HTML/Config/cab.json", "not json");
    EXPECT_EQ(cabinet(-1), kGrey);
    EXPECT_EQ(cabinet(1), kGrey);

    // A list entry that leaves the resource folder draws nothing.
    putImage("x.png", 596, 280, kRed);
    // Writing the list again also makes cab.json valid, so the result for index 0 comes from the
    // entry itself and not from the Studio fallback.
    cabs["data"]["controls"][0u]["choices"][0u]["url"] = "../x.png";
    putJson("HTML/Config/cab.json", cabs);
    EXPECT_EQ(cabinet(0).getAlpha(), 0);
}

TEST_F(VexaAmpRendererTest, BrandColoursAndShadow)
{
    // Glyphs of 60-pixel "M"s fill whole pixels of exactly the text colour.
    const auto brand = [](const Json::Value& parameters)
    {
        Json::Value layout;
        layout["B"]["parameters"] = parameters;
        // The size is set after the parameters are assigned, because that assignment replaces the
        // whole object and would drop it.
        layout["B"]["parameters"]["icon-font-size"] = 30;
        putJson("HTML/vexa_integration/BrandFontsLayout.json", layout);
        Json::Value templateJson;
        templateJson["brand"] = "B";
        return icon(templateJson, "MMMM");
    };
    // With no "color" given, the lettering takes "color-preview". Once "color" is added it wins,
    // and no green may remain.
    Json::Value previewOnly;
    previewOnly["color-preview"] = rgb(0, 1, 0);
    const juce::Image preview = brand(previewOnly);
    EXPECT_GT(countColour(preview, kGreen), 50);

    Json::Value coloured = previewOnly;
    coloured["color"] = rgb(0, 0, 1);
    coloured["shadow-color"] = rgb(1, 0, 0);
    // A shadow colour without an offset draws no shadow, so not one red pixel is allowed.
    const juce::Image noShadow = brand(coloured);
    EXPECT_GT(countColour(noShadow, kBlue), 50);
    EXPECT_EQ(countColour(noShadow, kGreen), 0);
    EXPECT_EQ(countColour(noShadow, kRed), 0);

    // With an offset the shadow appears, and the blue lettering must still be there in full
    // colour, so the shadow may not cover it.
    coloured["shadow-offset"][0u] = 3;
    coloured["shadow-offset"][1u] = 6;
    const juce::Image shadow = brand(coloured);
    EXPECT_GT(countColour(shadow, kRed), 10);
    EXPECT_GT(countColour(shadow, kBlue), 50);

    // The same cut to 127 that `ColourChannels` checks has to reach the drawn pixels.
    coloured["color"] = rgb(0.5, 0.5, 0.5);
    EXPECT_GT(countColour(brand(coloured), juce::Colour(127, 127, 127)), 50);
}
} // namespace
