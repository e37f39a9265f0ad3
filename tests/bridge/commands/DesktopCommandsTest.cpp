// The built-ins that need a display: the message box, key forwarding and the clipboard. CTest
// runs these under xvfb-run (bridge.desktop); without a display they are skipped.
#include "bridge/FileDialogs.h"
#include "bridge/ModalLoop.h"
#include "bridge/NativeCommandDispatcher.h"

#include "commands/CommandTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <type_traits>

namespace
{
// A window on the desktop that keeps the keys it gets.
class KeySink : public juce::Component
{
public:
    bool keyPressed(const juce::KeyPress& key) override
    {
        // Returning true below marks the key as used, so JUCE offers it to no other component.
        keys.push_back(key.getKeyCode());
        return true;
    }
    std::vector<int> keys;
};

// Closes the first modal window of type Box it sees, as the user would, with `answer`.
template <typename Box> class BoxCloser : private juce::Timer
{
public:
    // Polls every 20 ms on the message thread, so it can fire while the command under test is
    // blocked in the box's modal loop.
    explicit BoxCloser(int answer_) : answer(answer_) { startTimer(20); }
    ~BoxCloser() override { stopTimer(); }
    Box* seen = nullptr;
    int buttons = 0;

private:
    void timerCallback() override
    {
        auto* box = dynamic_cast<Box*>(juce::Component::getCurrentlyModalComponent());
        // No modal window yet, or one of another type: the timer keeps running and looks again.
        if (box == nullptr)
            return;
        stopTimer();
        // Kept only to show that a box appeared. It must not be dereferenced later, because the
        // box may be gone once its modal state ends.
        seen = box;
        // Decided at compile time, because a file chooser box has no getNumButtons() and an
        // ordinary if would not compile for it.
        if constexpr (std::is_same_v<Box, juce::AlertWindow>)
            buttons = box->getNumButtons();
        box->exitModalState(answer);
    }
    int answer;
};

class DesktopCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // After a skip TearDown still runs, with both pointers null, and resetting those does
        // nothing.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display";
        // JUCE installs its X error handlers only for an application; none is made here.
        juce::JUCEApplicationBase::createInstance = []
        { return static_cast<juce::JUCEApplicationBase*>(nullptr); };
        // JUCE must be up before the dispatcher is made, and TearDown releases the two in reverse
        // order.
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        dispatcher = std::make_unique<NativeCommandDispatcher>(nullptr, nullptr, editor);
    }

    void TearDown() override
    {
        dispatcher.reset();
        gui.reset();
    }

    std::string run(const std::string& cmd, const std::string& text = "")
    {
        return dispatcher->executeNativeCommand(cmd, text);
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
    vexa::test::FakeEditor editor;
    std::unique_ptr<NativeCommandDispatcher> dispatcher;
};
} // namespace

TEST_F(DesktopCommandsTest, ClipboardGivesBackWhatWasCopied)
{
    EXPECT_EQ(run("Event.copyToClipboard", R"({"text": "copied \u00e4 text"})"), "null\n");
    Json::Value text;
    Json::Reader().parse(run("Event.textFromClipboard"), text);
    EXPECT_EQ(text, "copied \xc3\xa4 text");
}

TEST_F(DesktopCommandsTest, TheSpaceCodeReachesTheMainWindowAndOthersNothing)
{
    KeySink sink;
    sink.setBounds(0, 0, 200, 100);
    sink.addToDesktop(0);
    sink.setVisible(true);

    EXPECT_EQ(run("Event.forwardJSKeycode", R"({"keycode": 32})"), "null\n");
    // The key arrives through the message loop after the command has returned, so the loop runs
    // until it is there or 5 seconds have passed.
    ModalLoop::runUntil([&] { return !sink.keys.empty(); }, 5000);
    EXPECT_EQ(sink.keys, std::vector<int>{juce::KeyPress::spaceKey});

    run("Event.forwardJSKeycode", R"({"keycode": 13})");
    // A key that must not arrive can't be waited for, so the loop runs for 300 ms and the count
    // must still be 1.
    ModalLoop::runUntil([] { return false; }, 300);
    EXPECT_EQ(sink.keys.size(), 1u);
}

TEST_F(DesktopCommandsTest, AlertWaitsUntilTheBoxIsClosed)
{
    // Made before the command, which returns only when the box is closed; the timer has to be
    // running by then.
    BoxCloser<juce::AlertWindow> closer(1);
    EXPECT_EQ(run("Native.Alert", R"({"message": "Saved."})"), "null\n");
    EXPECT_EQ(closer.buttons, 1);
}

TEST_F(DesktopCommandsTest, ThePlatformDialogIsWaitedForAndCancelled)
{
    BoxCloser<juce::FileChooserDialogBox> closer(0);
    FileDialogs::Request request;
    request.title = "Choose file to open";
    request.start = juce::File::getSpecialLocation(juce::File::tempDirectory).getFullPathName().toStdString();
    request.filter = "*.json,*.txt";
    // Answer 0 cancels the dialog and gives no file. The check of `seen` below rules out that the
    // call returned without showing a dialog.
    EXPECT_EQ(FileDialogs::native(request), std::nullopt);
    EXPECT_NE(closer.seen, nullptr);
}
