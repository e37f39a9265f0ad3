// The main window in-process: needs a display (CTest runs these under xvfb-run); without one
// they are skipped. The message loop does not run, so no web view is made (the test main cannot
// be the browser's child process); the application's own test loads the page.
#include "app/StandaloneFilterWindow.h"

#include "app/CVAudioEditor.h"
#include "shell/CVAudioProcessor.h"

#include "AppTestFolders.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
class StandaloneFilterWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { prepareAppTestFolders(); }

    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
        // As in the application: JUCE installs its X error handlers only for a standalone app, and
        // a display without a window manager lacks atoms it asks for.
        juce::JUCEApplicationBase::createInstance = []
        { return static_cast<juce::JUCEApplicationBase*>(nullptr); };
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        CVAudioProcessor::setEditorFactory([](CVAudioProcessor& p)
                                           { return std::make_unique<CVAudioEditor>(p); });
    }

    void TearDown() override
    {
        window.reset();
        CVAudioProcessor::setEditorFactory(nullptr);
        gui.reset();
    }

    void openWindow()
    {
        window = std::make_unique<StandaloneFilterWindow>("VEXA FX", juce::Colours::black, &settings);
        window->setVisible(true);
    }

    static juce::Point<int> centred()
    {
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        return {area.getCentreX() - StandaloneFilterWindow::kWidth / 2,
                area.getCentreY() - StandaloneFilterWindow::kHeight / 2};
    }

    // The stored plug-in state: JSON text and one NUL.
    Json::Value storedState() const
    {
        juce::MemoryBlock state;
        EXPECT_TRUE(state.fromBase64Encoding(settings.getValue("filterState")));
        if (state.getSize() == 0)
            return {};
        EXPECT_EQ(static_cast<const char*>(state.getData())[state.getSize() - 1], '\0');
        Json::Value json;
        std::istringstream(std::string(static_cast<const char*>(state.getData()), state.getSize() - 1)) >>
            json;
        return json;
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    juce::PropertySet settings;
    std::unique_ptr<StandaloneFilterWindow> window;
};
} // namespace

TEST_F(StandaloneFilterWindowTest, FirstRunShowsTheEditorAndStoresWindowDevicesAndState)
{
    openWindow();
    ASSERT_NE(window->getProcessor(), nullptr);
    EXPECT_NE(dynamic_cast<juce::AudioProcessorEditor*>(window->getContentComponent()), nullptr);
    window.reset();
    EXPECT_EQ(settings.getIntValue("windowX"), centred().x);
    EXPECT_EQ(settings.getIntValue("windowY"), centred().y);
    EXPECT_TRUE(settings.containsKey("audioSetup"));
    EXPECT_TRUE(storedState().isObject());
}

TEST_F(StandaloneFilterWindowTest, ASavedPositionIsRestoredUnlessEitherKeyIsUnset)
{
    const juce::Point<int> c = centred();
    const struct
    {
        int x, y, expectedX, expectedY;
    } cases[] = {{50, 60, 50, 60}, {-100, 60, c.x, c.y}, {50, -100, c.x, c.y}};
    for (const auto& step : cases)
    {
        settings.setValue("windowX", step.x);
        settings.setValue("windowY", step.y);
        openWindow();
        EXPECT_EQ(window->getX(), step.expectedX) << step.x << "," << step.y;
        EXPECT_EQ(window->getY(), step.expectedY) << step.x << "," << step.y;
        EXPECT_EQ(window->getWidth(), StandaloneFilterWindow::kWidth);
        window.reset();
    }
}

TEST_F(StandaloneFilterWindowTest, ResetThenQuitStoresTheNewProcessorsState)
{
    openWindow();
    const std::string first = dynamic_cast<CVAudioProcessor&>(*window->getProcessor()).processorId();
    window.reset();
    EXPECT_TRUE(storedState().isObject());
    openWindow();
    window->resetFilter();
    ASSERT_NE(window->getProcessor(), nullptr);
    EXPECT_NE(dynamic_cast<CVAudioProcessor&>(*window->getProcessor()).processorId(), first);
    EXPECT_FALSE(settings.containsKey("filterState"));
    window.reset();
    EXPECT_TRUE(storedState().isObject());
}

TEST_F(StandaloneFilterWindowTest, AnUndecodableStateLeavesTheConstructedProcessor)
{
    settings.setValue("filterState", "not base64 at all \x01");
    openWindow();
    EXPECT_NE(window->getProcessor(), nullptr);
    window.reset();
    EXPECT_TRUE(storedState().isObject());
}
