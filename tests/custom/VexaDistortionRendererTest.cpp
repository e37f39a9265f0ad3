/*
 * Drives VexaDistortionHelper with small pictures and layout files written below a resource
 * folder, then reads single pixels of the result to tell which layer was drawn there. Layout,
 * template and pictures meet by name: the template's style has to match both the layout key and
 * the start of the picture file names. Each test writes its files first, because the helper is
 * given names and paths, not pictures.
 */
#include "RenderFixture.h"
#include "custom/VexaDistortionHelper.h"

namespace
{
class VexaDistortionRendererTest : public RenderFixture
{
protected:
    // A style "S" of the given face with the given knob and indicator entries.
    static void putStyle(int width, int height, const Json::Value& knobs = Json::Value(Json::arrayValue),
                         const Json::Value& powers = Json::Value(Json::arrayValue))
    {
        // The path is fixed, so a later call in the same test takes the place of the earlier
        // layout.
        Json::Value layout;
        layout["S"]["bg"]["width"] = width;
        layout["S"]["bg"]["height"] = height;
        layout["S"]["knobs"] = knobs;
        layout["S"]["powers"] = powers;
        putJson("HTML/Config/distcustompanel.json", layout);
    }

    static Json::Value pedal(const char* box = "_Red.png")
    {
        // Style and box are joined with nothing between them: S and _Red.png give S_Red.png, hence
        // the leading underscore in the default.
        Json::Value templateJson;
        templateJson["panelStyle"] = "S";
        templateJson["Box"] = box;
        return templateJson;
    }

    static juce::Image icon(const Json::Value& templateJson, const std::string& background = "")
    {
        juce::MemoryOutputStream png;
        EXPECT_TRUE(
            VexaDistortionHelper::createAmpIconStreamFromTemplateJson(templateJson, "", png, background));
        return decode(png);
    }

    static Json::Value entry(int left, int top, int width, int height)
    {
        Json::Value place;
        place["left"] = left;
        place["top"] = top;
        place["width"] = width;
        place["height"] = height;
        return place;
    }
};

TEST_F(VexaDistortionRendererTest, IconIs512HighAtTheFacesProportions)
{
    struct Case
    {
        int width;
        int height;
        std::uint32_t iconWidth;
    };
    // The height is fixed at 512 and the width follows as 512 * width / height. For 500 by 333
    // that is 768.8, and the expected 768 shows that the fraction is dropped, not rounded.
    for (const Case& c : {Case{600, 400, 768}, Case{500, 333, 768}, Case{512, 512, 512}})
    {
        putStyle(c.width, c.height);
        juce::MemoryOutputStream png;
        ASSERT_TRUE(VexaDistortionHelper::createAmpIconStreamFromTemplateJson(pedal(), "Pedal", png, ""));
        EXPECT_EQ(headerSize(png), std::make_pair(c.iconWidth, 512u)) << c.width << " by " << c.height;
        EXPECT_EQ(decode(png).getWidth(), static_cast<int>(c.iconWidth));
    }
}

TEST_F(VexaDistortionRendererTest, NoUsableFaceWritesNothing)
{
    const auto refused = [](const Json::Value& templateJson)
    {
        juce::MemoryOutputStream png;
        const bool drawn =
            VexaDistortionHelper::createAmpIconStreamFromTemplateJson(templateJson, "P", png, "");
        return !drawn && png.getDataSize() == 0;
    };
    // Has to come before the first write, while this test has put no layout file in place.
    EXPECT_TRUE(refused(pedal())) << "no layout file";
    putFile(resources() + "/HTML/Config/distcustompanel.json", "{ not json");
    EXPECT_TRUE(refused(pedal()));
    putStyle(600, 400);
    Json::Value other = pedal();
    other["panelStyle"] = "T";
    EXPECT_TRUE(refused(other));
    // The last two faces have positive sizes but impossible icons: 100000 by 400 would be 128000
    // pixels wide, and 1 by 4000 gives 0.128, not one whole pixel.
    for (const auto& [width, height] : {std::pair{0, 400}, {600, -1}, {100000, 400}, {1, 4000}})
    {
        putStyle(width, height);
        EXPECT_TRUE(refused(pedal())) << width << " by " << height;
    }
}

TEST_F(VexaDistortionRendererTest, BoxAloneOrWhiteBoxWithMaskedBackground)
{
    putStyle(512, 512);
    putImage("DistortionTemplateImages/S_Red.png", 512, 512, kRed);
    putImage("DistortionTemplateFixedImages/SDefault_White.png", 512, 512, kWhite);
    juce::Image mask(juce::Image::ARGB, 512, 512, true);
    // Opaque for x below 256 and clear beyond. The background shows where the mask is opaque, so x
    // = 100 turns blue and x = 400 keeps the white box.
    mask.clear({0, 0, 256, 512}, juce::Colours::black);
    putPicture("DistortionTemplateFixedImages/S_mask.png", mask);
    // Only 100 pixels square, so blue at (100, 300) also shows that the background is stretched.
    putImage("bg.png", 100, 100, kBlue);

    const juce::Image plain = icon(pedal());
    EXPECT_EQ(plain.getPixelAt(100, 300), kRed);
    EXPECT_EQ(plain.getPixelAt(400, 300), kRed);

    const juce::Image withBackground = icon(pedal(), resources() + "/bg.png");
    EXPECT_EQ(withBackground.getPixelAt(100, 300), kBlue);
    EXPECT_EQ(withBackground.getPixelAt(400, 300), kWhite);

    // A box name that leaves the template folder draws nothing.
    putImage("x.png", 512, 512, kRed);
    // The red picture does exist, so a clear pixel means that the name was turned down, not that
    // the file was absent. The icon itself still succeeds, since icon() expects true.
    EXPECT_EQ(icon(pedal("/../../x.png")).getPixelAt(100, 300).getAlpha(), 0);
    putImage("DistortionTemplateImages/S..", 512, 512, kRed);
    EXPECT_EQ(icon(pedal("..")).getPixelAt(100, 300), kRed) << "\"S..\" is a plain name";
}

TEST_F(VexaDistortionRendererTest, KnobsAndSquareIndicators)
{
    Json::Value knobs(Json::arrayValue);
    knobs.append(entry(300, 300, 40, 40));
    Json::Value led = entry(100, 100, 20, 60);
    led["pid"] = "pedalLED";
    led["res"] = "L";
    Json::Value other = entry(200, 100, 20, 20);
    other["pid"] = "power";
    other["res"] = "L";
    Json::Value powers(Json::arrayValue);
    powers.append(led);
    powers.append(other);
    // No box picture is written in this test, so every place without a knob or an indicator stays
    // clear.
    putStyle(512, 512, knobs, powers);
    putImage("HTML/images/ControlResource/switch/Switch.L.On.png", 10, 10, kRed);
    putImage("HTML/images/ControlResource/knob/k/0000.png", 10, 10, kYellow);

    const juce::Image picture = icon(withKnob(pedal(), "k"));
    EXPECT_EQ(picture.getPixelAt(110, 110), kRed);
    // The entry is 20 wide and 60 high. Drawn 20 by 20 it ends at row 119, which leaves row 125
    // clear.
    EXPECT_EQ(picture.getPixelAt(110, 125).getAlpha(), 0) << "the indicator is as high as wide";
    EXPECT_EQ(picture.getPixelAt(210, 110).getAlpha(), 0) << "only \"pedalLED\" entries are drawn";
    EXPECT_EQ(picture.getPixelAt(320, 320), kYellow);

    putStyle(512, 512, Json::Value(Json::arrayValue), powers);
    EXPECT_EQ(icon(withKnob(pedal(), "k")).getPixelAt(320, 320).getAlpha(), 0) << "no knob places";
}

TEST_F(VexaDistortionRendererTest, MaskedBackgroundKeepsThePicturesSize)
{
    putImage("bg.png", 1000, 500, kBlue);
    juce::Image mask(juce::Image::ARGB, 64, 64, true);
    // Stretched from 64 by 64 to 1000 by 500, the opaque half covers x below 500: x = 100 keeps
    // its blue and x = 900 loses it.
    mask.clear({0, 0, 32, 64}, juce::Colours::black);
    putPicture("DistortionTemplateFixedImages/S_mask.png", mask);

    juce::MemoryOutputStream png;
    ASSERT_TRUE(VexaDistortionHelper::createMaskedBackgroundData(pedal(), resources() + "/bg.png", png));
    EXPECT_EQ(headerSize(png), std::make_pair(1000u, 500u));
    const juce::Image masked = decode(png);
    EXPECT_EQ(masked.getPixelAt(100, 250), kBlue);
    EXPECT_EQ(masked.getPixelAt(900, 250).getAlpha(), 0);

    juce::MemoryOutputStream none;
    EXPECT_FALSE(VexaDistortionHelper::createMaskedBackgroundData(pedal(), "", none));
    putFile(resources() + "/broken.png", "not a picture");
    EXPECT_FALSE(
        VexaDistortionHelper::createMaskedBackgroundData(pedal(), resources() + "/broken.png", none));
    EXPECT_EQ(none.getDataSize(), 0u);

    // Without a mask (here: a style that names none) the picture is fully transparent.
    Json::Value unsafe = pedal();
    unsafe["panelStyle"] = "../S";
    juce::MemoryOutputStream clear;
    // The call succeeds even so, and the point that was blue under the mask is now clear.
    ASSERT_TRUE(VexaDistortionHelper::createMaskedBackgroundData(unsafe, resources() + "/bg.png", clear));
    EXPECT_EQ(decode(clear).getPixelAt(100, 250).getAlpha(), 0);
}
} // namespace
