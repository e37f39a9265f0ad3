#pragma once

namespace juce
{
class Component;
}

// The focus-change type the editor reads as "the window became or stopped being the active
// window"; JUCE's own types are 0 to 2.
inline constexpr int kWindowActivationCause = 3;

// Tells the component at (1, 1) of `content` (the content itself when it has no child there) and
// each of its parents that the window became active or inactive.
void notifyWindowActivation(juce::Component& content, bool active);
