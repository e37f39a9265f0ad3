/*
 * Loads amplifier and pedal folders into models and checks the data URLs of their pictures by
 * decoding them back to images and measuring these. SetUp points the resources variable at the
 * source tree, while backgrounds are added only to copies under the documents folder, so the
 * shipped folders stay unchanged. A URL that is nothing but the PNG prefix means there is no
 * picture.
 */
#include "ChainTestSupport.h"
#include "CustomModelFixture.h"
#include "custom/AmpModel.h"
#include "custom/Base64.h"
#include "custom/DistortionModel.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
namespace fs = std::filesystem;

constexpr const char* kPngPrefix = "data:image/png;base64,";

// The models' pictures drawn over the resources that ship, from the factory folders.
class CustomModelPicturesTest : public CustomModelFixture
{
protected:
    void SetUp() override
    {
        CustomModelFixture::SetUp();
        // The last argument overwrites a value already set. The variable belongs to the whole
        // process, so TearDown points it back at the test resources for the tests that follow.
        setenv("VEXA_RESOURCES_DIR", VEXA_SOURCE_RESOURCES, 1);
    }
    void TearDown() override
    {
        setenv("VEXA_RESOURCES_DIR", (testRoot() + "/resources").c_str(), 1);
        CustomModelFixture::TearDown();
    }

    // Full paths in name order, read from the source tree because this fixture does not copy the
    // factory folders into the test resources.
    static std::vector<std::string> shippedFolders(const char* factory)
    {
        std::vector<std::string> folders;
        const std::string root = std::string(VEXA_SOURCE_RESOURCES) + "/HTML/" + factory;
        for (const std::string& id : modelsIn(root))
            folders.push_back(root + "/" + id);
        return folders;
    }

    // The picture of a PNG data URL; invalid when the URL holds no PNG.
    static juce::Image pictureOf(const std::string& url)
    {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: 0 on a match, npos otherwise. It is an EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_EQ(url.rfind(kPngPrefix, 0), 0u) << url.substr(0, 40);
        const std::string bytes = base64_decode(url.substr(std::string(kPngPrefix).size()));
        return juce::ImageFileFormat::loadFrom(bytes.data(), bytes.size());
    }

    static void expectSize(const std::string& url, int width, int height, const std::string& what)
    {
        // An invalid image has width and height 0, so a picture that cannot be decoded fails the
        // size checks below.
        const juce::Image picture = pictureOf(url);
        EXPECT_EQ(picture.getWidth(), width) << what;
        EXPECT_EQ(picture.getHeight(), height) << what;
    }

    static void putBackground(const std::string& folder, int width, int height)
    {
        juce::Image image(juce::Image::ARGB, width, height, true);
        image.clear(image.getBounds(), juce::Colours::green);
        juce::MemoryOutputStream bytes;
        juce::PNGImageFormat().writeImageToStream(image, bytes);
        // The length is passed along because PNG data holds zero bytes, which would end a plain C
        // string early.
        putFile(folder + "/background.png",
                std::string(static_cast<const char*>(bytes.getData()), bytes.getDataSize()));
    }
};
} // namespace

TEST_F(CustomModelPicturesTest, EachFactoryAmpDrawsItsIconAndShareImage)
{
    const std::vector<std::string> amps = shippedFolders("FactoryDefaultAmps");
    // Without a minimum count, an empty or misplaced factory folder would let the loop run zero
    // times and the test pass.
    ASSERT_GE(amps.size(), 3u);
    for (const std::string& folder : amps)
    {
        BoundModel<AmpModel> amp;
        amp.model.loadWithPack(folder);
        expectSize(amp.model.createAmpIconData(), 300, 300, folder);
        expectSize(amp.model.mossHarborIconData(), 300, 248, folder);
    }
}

TEST_F(CustomModelPicturesTest, TheShareImageTakesTheFoldersOwnBackground)
{
    const std::string folder = docs() + "/amp";
    fs::copy(shippedFolders("FactoryDefaultAmps").front(), folder, fs::copy_options::recursive);
    putBackground(folder, 640, 480);
    BoundModel<AmpModel> amp;
    amp.model.loadWithPack(folder);
    // The share image is 300 x 248 with or without an own background, so this check is what shows
    // that the added file was found.
    ASSERT_FALSE(amp.model.getBackgroundImgPath().empty());
    expectSize(amp.model.mossHarborIconData(), 300, 248, folder);
}

TEST_F(CustomModelPicturesTest, EachFactoryPedalDrawsItsFaceAndCutsItsBackground)
{
    vexa::test::FixtureCores cores;
    const std::vector<std::string> pedals = shippedFolders("FactoryDefaultDistortions");
    ASSERT_GE(pedals.size(), 2u);
    for (const std::string& shipped : pedals)
    {
        const std::string folder = docs() + "/" + fs::path(shipped).filename().string();
        fs::copy(shipped, folder, fs::copy_options::recursive);
        BoundModel<DistortionModel> pedal;
        pedal.model.loadWithPack(folder);
        EXPECT_EQ(pictureOf(pedal.model.createAmpIconData()).getHeight(), 512) << folder;
        expectSize(pedal.model.mossHarborIconData(), 300, 248, folder);
        // The same loaded model is asked again after the file is written, so the background has to
        // be looked up at the call and not only at loading.
        EXPECT_EQ(pedal.model.customBackgroundData(), kPngPrefix) << "no background yet";

        putBackground(folder, 1000, 500);
        expectSize(pedal.model.customBackgroundData(), 1000, 500, folder);
    }
}

TEST_F(CustomModelPicturesTest, WithoutTheRenderResourcesThePicturesAreEmpty)
{
    BoundModel<AmpModel> amp;
    amp.model.loadWithPack(shippedFolders("FactoryDefaultAmps").front());
    // Switched after loading, so the model itself is complete and only the drawing resources are
    // gone; SetUp left this folder empty. TearDown sets the same path again.
    setenv("VEXA_RESOURCES_DIR", (testRoot() + "/resources").c_str(), 1);
    EXPECT_EQ(amp.model.createAmpIconData(), kPngPrefix);
    EXPECT_EQ(amp.model.mossHarborIconData(), kPngPrefix);
}
