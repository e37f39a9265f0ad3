#pragma once

#include <juce_graphics/juce_graphics.h>

// The pictures the custom amp and pedal renderers read, drawn with the graphics library: each
// function returns one picture at the size the renderers take from it.
namespace ResourceArt
{
enum class AmpLayer
{
    Case,
    Cover,
    Panel
};

// An amplifier layer in `content` of a `size` picture (the icon layers are 225 by 225 with
// their content at 18, 29, 190 by 174; the share layers 1024 by 425, all content).
juce::Image ampLayer(AmpLayer kind, juce::Colour colour, juce::Point<int> size, juce::Rectangle<int> content);
juce::Image knobFrame(juce::Colour body, juce::Colour cap);
juce::Image switchOn(juce::Colour light);
juce::Image shareBackdrop();
juce::Image leatherTexture();
// A cabinet picture, 596 by 280: `rows` by `columns` speakers; 0 speakers draws the loader.
juce::Image cabinet(int rows, int columns, juce::Colour cloth);

// Pedal pictures at the face size.
juce::Image pedalBox(juce::Point<int> face, juce::Colour colour);
juce::Image pedalMask(juce::Point<int> face);
juce::Image pedalCover(juce::Point<int> face);
juce::Image pedalJacks(juce::Point<int> face);
} // namespace ResourceArt
