/*
 * Runs the amplifier and pedal renderers over the resource folder in the source tree instead of
 * the small one made for tests. The set-up points an environment variable at that folder and the
 * tear-down points it back. One test follows the layout files to each picture they name and
 * decodes it. The others render icons from a sample look and from the factory templates, then
 * check opacity and size.
 */
#include "RenderFixture.h"
#include "custom/VexaAmpHelper.h"
#include "custom/VexaDistortionHelper.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"

#include <cstdlib>
#include <filesystem>

namespace
{
namespace fs = std::filesystem;

// The renderers over the resource folder that ships.
class ShippedRenderResourcesTest : public RenderFixture
{
protected:
    // The base set-up runs first and the variable is overwritten afterwards, so the shipped folder
    // is the one in force while the test body runs.
    void SetUp() override
    {
        RenderFixture::SetUp();
        setenv("VEXA_RESOURCES_DIR", VEXA_SOURCE_RESOURCES, 1);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so tests that run later in it would
        // otherwise still see the shipped folder.
        setenv("VEXA_RESOURCES_DIR", resources().c_str(), 1);
        RenderFixture::TearDown();
    }

    static fs::path shipped() { return VEXA_SOURCE_RESOURCES; }

    static Json::Value readJson(const fs::path& file)
    {
        // A file that does not parse is recorded as a failure with its path, and the test carries
        // on with whatever the value holds.
        Json::Value json;
        EXPECT_TRUE(JsonInput::parse(ProductHelper::dataWithContentsOfFile(file.string()), json, "test"))
            << file;
        return json;
    }

    // Loading decodes the picture, so a file that exists but is not a readable image fails as
    // well.
    static void expectPicture(const fs::path& file)
    {
        EXPECT_TRUE(juce::ImageFileFormat::loadFrom(juce::File(file.string())).isValid()) << file;
    }

    // Only directories count as models, in whatever order the file system lists them. A missing
    // factory folder gives an empty list, so a loop over it does nothing.
    static std::vector<fs::path> modelFolders(const char* factory)
    {
        std::vector<fs::path> folders;
        const fs::path root = shipped() / "HTML" / factory;
        if (fs::is_directory(root))
            for (const fs::directory_entry& model : fs::directory_iterator(root))
                if (model.is_directory())
                    folders.push_back(model.path());
        return folders;
    }
};

TEST_F(ShippedRenderResourcesTest, EveryPictureTheLayoutsNameIsThere)
{
    const Json::Value cabs = readJson(shipped() / "HTML/Config/cab.json");
    // The suffix on 0u is needed: a plain 0 could also be taken as a null text pointer and make
    // the index ambiguous.
    const Json::Value& choices = cabs["data"]["controls"][0u]["choices"];
    EXPECT_EQ(choices.size(), 30u) << "one choice per cabinet code";
    for (const Json::Value& choice : choices)
        expectPicture(shipped() / "HTML" / choice["url"].asString());
    expectPicture(shipped() / "HTML" /
                  readJson(shipped() / "HTML/Config/IRLoader.json")["data"]["cabImage"].asString());
    expectPicture(shipped() / "HTML/images/SigPath/Cab/CabTypes/BlockControlPanel.cab.Studio.png");

    const Json::Value styles = readJson(shipped() / "HTML/Config/distcustompanel.json");
    // Without a style the loop below would pass without checking a single picture.
    ASSERT_FALSE(styles.getMemberNames().empty());
    for (const std::string& style : styles.getMemberNames())
    {
        const fs::path fixed = shipped() / "DistortionTemplateFixedImages";
        // The file names are built around the style's name: a style S needs SDefault_White.png,
        // S_mask.png, Cover_S.png and Jack and Pedal_S.png, and below them S_Red.png.
        for (const std::string& file : {style + "Default_White.png", style + "_mask.png",
                                        "Cover_" + style + ".png", "Jack and Pedal_" + style + ".png"})
            expectPicture(fixed / file);
        expectPicture(shipped() / "DistortionTemplateImages" / (style + "_Red.png"));
        // A style without powers runs this loop zero times. A power whose res is A needs
        // Switch.A.On.png.
        for (const Json::Value& power : styles[style]["powers"])
            expectPicture(shipped() / "HTML/images/ControlResource/switch" /
                          ("Switch." + power["res"].asString() + ".On.png"));
    }
    EXPECT_FALSE(
        readJson(shipped() / "HTML/vexa_integration/BrandFontsLayout.json").getMemberNames().empty());
}

TEST_F(ShippedRenderResourcesTest, ShippedLooksDrawTheWholeIcon)
{
    Json::Value templateJson;
    templateJson["case_material"] = "case_material_black.png";
    templateJson["cover"] = "cover_silver.png";
    templateJson["panel"] = "panel_gold.png";
    templateJson["brand"] = "Classic";
    templateJson = withKnob(templateJson, "KnobChrome");
    juce::MemoryOutputStream png;
    ASSERT_TRUE(VexaAmpHelper::createAmpIconStreamFromTemplateJson(templateJson, "Amp", png));
    const juce::Image icon = decode(png);
    // The icon is 300 by 300, so these points are its centre and one point three pixels in from
    // each side. Full alpha at all five shows that the layers reach out to the edges.
    for (const auto& [x, y] : {std::pair{150, 3}, {150, 150}, {3, 150}, {296, 150}, {150, 296}})
        EXPECT_EQ(icon.getPixelAt(x, y).getAlpha(), 255) << x << ", " << y;
}

TEST_F(ShippedRenderResourcesTest, FactoryModelsRenderAtTheirSizes)
{
    for (const fs::path& amp : modelFolders("FactoryDefaultAmps"))
    {
        const Json::Value templateJson = readJson(amp / "template.json");
        // The name comes from the model's own folder, so the icon is drawn with the text that
        // ships with it.
        const std::string name = VexaAmpHelper::nameOfVexaAmpInPack(amp.string());
        juce::MemoryOutputStream icon;
        ASSERT_TRUE(VexaAmpHelper::createAmpIconStreamFromTemplateJson(templateJson, name, icon)) << amp;
        EXPECT_EQ(headerSize(icon), std::make_pair(300u, 300u)) << amp;
        juce::MemoryOutputStream share;
        ASSERT_TRUE(
            VexaAmpHelper::createMossHarborAmpIconStreamFromTemplateJson(templateJson, name, "", 0, share));
        // The share picture is as wide as the icon but only 248 high.
        EXPECT_EQ(headerSize(share), std::make_pair(300u, 248u)) << amp;
    }
    for (const fs::path& pedal : modelFolders("FactoryDefaultDistortions"))
    {
        const Json::Value templateJson = readJson(pedal / "template.json");
        juce::MemoryOutputStream icon;
        ASSERT_TRUE(VexaDistortionHelper::createAmpIconStreamFromTemplateJson(templateJson, "P", icon, ""))
            << pedal;
        // Only the height is fixed for pedals; the width is left open.
        EXPECT_EQ(headerSize(icon).second, 512u) << pedal;
        // The header is written before the pixels, so a full decode is needed to show that the
        // picture data can be read too.
        EXPECT_EQ(decode(icon).getHeight(), 512) << pedal;
    }
}
} // namespace
