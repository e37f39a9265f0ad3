/*
 * Reports a window activation change as a focus change to the component at point (1, 1) of the
 * content, or the content itself, and then to each parent.
 */
#include "app/WindowActivation.h"

#include <juce_gui_basics/juce_gui_basics.h>

void notifyWindowActivation(juce::Component& content, bool active)
{
    juce::Component* target = content.getComponentAt(1, 1);
    if (target == nullptr)
        target = &content;
    const auto cause = static_cast<juce::Component::FocusChangeType>(kWindowActivationCause);
    for (juce::Component* c = target; c != nullptr; c = c->getParentComponent())
    {
        if (active)
            c->focusGained(cause);
        else
            c->focusLost(cause);
    }
}
