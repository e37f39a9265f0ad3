/*
 * Shows an information box through a replaceable function that starts out as the alert window.
 * show hands its arguments to the current function, and replace swaps that function and returns
 * the former one, so a caller can put it back.
 */
#include "bridge/InfoBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace
{
void alertWindow(juce::Component* parent, const std::string& title, const std::string& text,
                 const std::string& button)
{
    // The lambda owns converted copies of the texts, because a deferred call can run after the
    // caller's strings are gone.
    auto show = [heading = juce::String::fromUTF8(title.c_str()), body = juce::String::fromUTF8(text.c_str()),
                 label = juce::String::fromUTF8(button.c_str())](juce::Component* owner) {
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, heading, body, label,
                                               owner);
    };
    // A command from another thread may not touch the editor: the box then opens on its own.
    if (juce::MessageManager::existsAndIsCurrentThread())
        show(parent);
    else
        juce::MessageManager::callAsync([show] { show(nullptr); });
}

InfoBox::Show& current()
{
    static InfoBox::Show box = alertWindow;
    return box;
}
} // namespace

void InfoBox::show(juce::Component* parent, const std::string& title, const std::string& text,
                   const std::string& button)
{
    current()(parent, title, text, button);
}

InfoBox::Show InfoBox::replace(Show box)
{
    return std::exchange(current(), box ? std::move(box) : Show(alertWindow));
}
