#include "app/CVAudioEditor.h"

#include "app/CVAudioEditorWrapper.h"
#include "shell/CVAudioProcessor.h"

#include "AppTestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class CVAudioEditorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { prepareAppTestFolders(); }

    void SetUp() override
    {
        CVAudioProcessor::setEditorFactory([](CVAudioProcessor& p)
                                           { return std::make_unique<CVAudioEditor>(p); });
        processor = std::make_unique<CVAudioProcessor>();
    }

    void TearDown() override
    {
        processor.reset();
        CVAudioProcessor::setEditorFactory(nullptr);
    }

    std::unique_ptr<CVAudioEditorWrapper> open()
    {
        return std::unique_ptr<CVAudioEditorWrapper>(
            dynamic_cast<CVAudioEditorWrapper*>(processor->createEditor()));
    }

    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<CVAudioProcessor> processor;
};
} // namespace

TEST_F(CVAudioEditorTest, OpenCloseReopenShowTheSameEditor)
{
    auto first = open();
    ASSERT_NE(first, nullptr);
    CVAudioEditor* editor = first->innerEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getParentComponent(), first.get());
    EXPECT_EQ(first->getWidth(), 860);
    EXPECT_EQ(first->getHeight(), 650);
    first.reset();
    EXPECT_FALSE(editor->windowAttached());
    auto second = open();
    EXPECT_EQ(second->innerEditor(), editor);
    EXPECT_EQ(editor->getParentComponent(), second.get());
    EXPECT_TRUE(editor->windowAttached());
}

TEST_F(CVAudioEditorTest, ClosingAnOlderWindowKeepsTheNewerOneAttached)
{
    auto older = open();
    auto newer = open();
    CVAudioEditor* editor = newer->innerEditor();
    older.reset();
    EXPECT_TRUE(editor->windowAttached());
    EXPECT_EQ(editor->getParentComponent(), newer.get());
    newer.reset();
    EXPECT_FALSE(editor->windowAttached());
}

TEST_F(CVAudioEditorTest, NoWebviewBeforeTheFirstTick)
{
    auto wrapper = open();
    EXPECT_EQ(wrapper->innerEditor()->webview(), nullptr);
    // Events before it are dropped, not kept.
    wrapper->innerEditor()->notifyBpmChanged(120.0);
}

TEST(CVAudioEditorScripts, TempoRoundsHalfUp)
{
    EXPECT_EQ(CVAudioEditor::bpmScript(119.6), "Native.onNativeNotify('audioProcessor.BpmDidChanged',120)");
    EXPECT_EQ(CVAudioEditor::bpmScript(119.4), "Native.onNativeNotify('audioProcessor.BpmDidChanged',119)");
    EXPECT_EQ(CVAudioEditor::notifyScript("openWindow"), "Native.onNativeNotify('openWindow')");
}
