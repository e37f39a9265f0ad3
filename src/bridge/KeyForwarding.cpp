/*
 * Turns a page key code into a JUCE key press in two lookups and replays it on the main window
 * from the message thread.
 */
#include "bridge/KeyForwarding.h"

#include <juce_gui_basics/juce_gui_basics.h>

const std::map<int, int> keyMap = {{32, 49}};

namespace
{
// The window system's key for a virtual key code of keyMap.
int juceKeyFor(int virtualKey)
{
    // A new keyMap entry needs its JUCE key here too; otherwise it yields 0 and is dropped.
    return virtualKey == 49 ? juce::KeyPress::spaceKey : 0;
}

juce::Component* mainWindow()
{
    if (auto* active = juce::TopLevelWindow::getActiveTopLevelWindow())
        return active;
    auto& desktop = juce::Desktop::getInstance();
    return desktop.getNumComponents() > 0 ? desktop.getComponent(0) : nullptr;
}
} // namespace

uint16_t virtualKeycodeFromJS(int keycode)
{
    const auto found = keyMap.find(keycode);
    return found == keyMap.end() ? 0 : static_cast<uint16_t>(found->second);
}

void forwardJSKeycodeToMainWindow(int keycode)
{
    const int key = juceKeyFor(virtualKeycodeFromJS(keycode));
    if (key == 0)
        return;
    juce::MessageManager::callAsync(
        [key]
        {
            // The window is looked up when the callback runs, as it may have changed since the
            // post.
            auto* window = mainWindow();
            auto* peer = window ? window->getPeer() : nullptr;
            if (!peer)
                return;
            // Focus comes first, then key down, press and key up.
            window->toFront(true);
            peer->handleKeyUpOrDown(true);
            peer->handleKeyPress(juce::KeyPress(key));
            peer->handleKeyUpOrDown(false);
        });
}
