/*
 * Draws amplifier, cabinet and pedal pictures with JUCE, each returned as a new ARGB image. A
 * public function takes a transparent canvas and paints from back to front, so later calls cover
 * earlier ones; whatever is left unpainted stays transparent. The helpers in the unnamed namespace
 * supply the shared looks: bevelled boxes, speckles and loudspeakers. Amplifier layers and pedal
 * pictures scale with the size passed in, while the others use fixed pixel positions. No state is
 * kept between calls, and speckle seeds are constants or come from the arguments.
 */
#include "ResourceArt.h"

namespace ResourceArt
{
namespace
{
using RectF = juce::Rectangle<float>;

juce::Image canvas(juce::Point<int> size)
{
    // The last argument clears the pixels. The drawing functions rely on it, since many of them
    // leave areas unpainted.
    return juce::Image(juce::Image::ARGB, size.x, size.y, true);
}

// Fine speckles of `colour`, the same on every run.
void speckle(juce::Graphics& g, RectF area, juce::Colour colour, int count, int seed)
{
    juce::Random random(seed);
    for (int i = 0; i < count; ++i)
    {
        // The alpha of `colour` is an upper limit: at 0.3 the dots vary between 0 and 0.3.
        g.setColour(colour.withAlpha(random.nextFloat() * colour.getFloatAlpha()));
        g.fillRect(area.getX() + random.nextFloat() * area.getWidth(),
                   area.getY() + random.nextFloat() * area.getHeight(), 1.5f, 1.5f);
    }
}

// Fills with a vertical gradient, light at the top and dark at the bottom, then draws a darker
// rim. `corner` is a radius in pixels, so callers scale it themselves.
void bevel(juce::Graphics& g, RectF area, juce::Colour colour, float corner)
{
    g.setGradientFill(juce::ColourGradient(colour.brighter(0.35f), area.getX(), area.getY(),
                                           colour.darker(0.45f), area.getX(), area.getBottom(), false));
    g.fillRoundedRectangle(area, corner);
    g.setColour(colour.darker(0.8f));
    // The rim is 1/120 of the height but at least one pixel: 272 high gives about 2.3, 100 high
    // gives 1. The half-pixel inset keeps a one-pixel line inside `area`.
    g.drawRoundedRectangle(area.reduced(0.5f), corner, std::max(1.0f, area.getHeight() / 120.0f));
}

void speaker(juce::Graphics& g, RectF area)
{
    g.setColour(juce::Colour(0xff151515));
    g.fillEllipse(area);
    // The gradient ends at the corner of `area`, outside the disc. In a square cell the cone's
    // edge is at 0.42 of the side and the corner at 0.71, so the cone stops about 59% of the way
    // to the dark colour.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff505050), area.getCentreX(), area.getCentreY(),
                                           juce::Colour(0xff202020), area.getX(), area.getY(), true));
    g.fillEllipse(area.reduced(area.getWidth() * 0.08f));
    g.setColour(juce::Colour(0xff8a8a8a));
    g.fillEllipse(area.withSizeKeepingCentre(area.getWidth() * 0.22f, area.getHeight() * 0.22f));
}
} // namespace

juce::Image ampLayer(AmpLayer kind, juce::Colour colour, juce::Point<int> size, juce::Rectangle<int> content)
{
    juce::Image image = canvas(size);
    juce::Graphics g(image);
    const RectF area = content.toFloat();
    // One unit is a hundredth of the content height, so the same layout serves all sizes: content
    // 174 high makes the 5-unit margin 8.7 pixels, 425 high makes it 21.25.
    const float unit = area.getHeight() / 100.0f;
    // Cover spans 5 to 45 units from the top. Panel starts at 5 + 47 = 52 and ends at 90, so the
    // two do not overlap when laid on each other and 7 units of the case show between them.
    // Changing one of these numbers means checking the other layer.
    switch (kind)
    {
    case AmpLayer::Case:
        bevel(g, area, colour, 6.0f * unit);
        speckle(g, area, colour.contrasting(0.3f).withAlpha(0.35f), content.getWidth() * 2, 7);
        break;
    case AmpLayer::Cover:
        // The front plate that carries the name.
        bevel(g, area.reduced(5.0f * unit).withHeight(40.0f * unit), colour, 2.0f * unit);
        break;
    case AmpLayer::Panel:
        // The control strip under the plate.
        bevel(g, area.reduced(5.0f * unit).withTrimmedTop(47.0f * unit).withHeight(38.0f * unit), colour,
              2.0f * unit);
        break;
    }
    return image;
}

juce::Image knobFrame(juce::Colour body, juce::Colour cap)
{
    juce::Image image = canvas({88, 96});
    juce::Graphics g(image);
    // The knob covers 6 to 82 across and 10 to 86 down. Its shadow, moved by 2 and 4, ends at 84
    // and 90, still inside the 88 by 96 canvas.
    const RectF knob(6.0f, 10.0f, 76.0f, 76.0f);
    g.setColour(juce::Colours::black.withAlpha(0.4f));
    g.fillEllipse(knob.translated(2.0f, 4.0f));
    g.setGradientFill(juce::ColourGradient(body.brighter(0.5f), knob.getX(), knob.getY(), body.darker(0.6f),
                                           knob.getRight(), knob.getBottom(), false));
    g.fillEllipse(knob);
    g.setColour(cap);
    g.fillEllipse(knob.reduced(16.0f));
    g.setColour(cap.contrasting(0.9f));
    // The pointer runs from the centre (44, 48) to (20, 72), so it points to the lower left at 45
    // degrees.
    g.drawLine(knob.getCentreX(), knob.getCentreY(), knob.getX() + 14.0f, knob.getBottom() - 14.0f, 5.0f);
    return image;
}

juce::Image switchOn(juce::Colour light)
{
    juce::Image image = canvas({40, 40});
    juce::Graphics g(image);
    // Only the opacity changes along this gradient, from 0.9 at the centre to 0 at radius 20. That
    // is the edge of the disc, so the glow ends without a visible border.
    g.setGradientFill(
        juce::ColourGradient(light.withAlpha(0.9f), 20.0f, 20.0f, light.withAlpha(0.0f), 20.0f, 0.0f, true));
    g.fillEllipse(0.0f, 0.0f, 40.0f, 40.0f);
    g.setColour(light.brighter(0.6f));
    g.fillEllipse(12.0f, 12.0f, 16.0f, 16.0f);
    return image;
}

juce::Image shareBackdrop()
{
    juce::Image image = canvas({391, 384});
    juce::Graphics g(image);
    // The gradient radius is 420 - 120 = 300. The bottom corners lie about 328 from its centre and
    // so get the plain dark colour.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3a3f47), 195.0f, 120.0f, juce::Colour(0xff101215),
                                           195.0f, 420.0f, true));
    g.fillAll();
    return image;
}

juce::Image leatherTexture()
{
    // Opaque at the rim, a faint grain over the picture in the middle.
    juce::Image image = canvas({2048, 850});
    juce::Graphics g(image);
    const RectF whole(0.0f, 0.0f, 2048.0f, 850.0f);
    const juce::Colour leather(0xff2b2118);
    g.setColour(leather);
    // Four strips form the frame: 95 pixels at top and bottom (850 - 755) and 40 at each side
    // (2048 - 2008). The middle, 1968 by 660, gets only the translucent speckles.
    g.fillRect(whole.withHeight(95.0f));
    g.fillRect(whole.withTrimmedTop(755.0f));
    g.fillRect(whole.withWidth(40.0f));
    g.fillRect(whole.withTrimmedLeft(2008.0f));
    speckle(g, whole, juce::Colour(0xff000000).withAlpha(0.3f), 16000, 11);
    return image;
}

// `rows` of 0 selects the loader picture, where `columns` only affects the speckle seed. For
// speakers both must be at least 1, because the cell size is divided by them.
juce::Image cabinet(int rows, int columns, juce::Colour cloth)
{
    juce::Image image = canvas({596, 280});
    juce::Graphics g(image);
    const RectF box(18.0f, 4.0f, 560.0f, 272.0f);
    bevel(g, box, juce::Colour(0xff1c1c1c), 10.0f);
    const RectF front = box.reduced(16.0f);
    g.setColour(cloth);
    g.fillRoundedRectangle(front, 6.0f);
    // The seed differs for each layout as long as `columns` stays below 10; two by two gives 22.
    speckle(g, front, cloth.darker(0.6f), 3000, rows * 10 + columns);
    if (rows == 0)
    {
        // The impulse-response loader: a trace over the cloth.
        juce::Path trace;
        trace.startNewSubPath(front.getX() + 20.0f, front.getCentreY());
        // A decaying sine in 48 steps of 10 pixels, 480 in all, which fits the 528-pixel front
        // with its 20-pixel start. The envelope falls from about 85 pixels to 5, below the 120
        // available above and below the centre line.
        for (int i = 1; i <= 48; ++i)
            trace.lineTo(front.getX() + 20.0f + static_cast<float>(i) * 10.0f,
                         front.getCentreY() + std::sin(static_cast<float>(i) * 0.9f) * 90.0f *
                                                  std::exp(-static_cast<float>(i) * 0.06f));
        g.setColour(juce::Colour(0xff7fe0ff));
        g.strokePath(trace, juce::PathStrokeType(4.0f));
        // Returning here also keeps a zero `rows` away from the division below.
        return image;
    }
    // The smaller quotient keeps the cells square and the grid inside the front. For two by two on
    // 528 by 240 that is min(264, 120) = 120, so the grid is 240 by 240, centred.
    const float cell = std::min(front.getWidth() / static_cast<float>(columns),
                                front.getHeight() / static_cast<float>(rows));
    const RectF grid =
        front.withSizeKeepingCentre(cell * static_cast<float>(columns), cell * static_cast<float>(rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            speaker(g, RectF(grid.getX() + cell * static_cast<float>(c),
                             grid.getY() + cell * static_cast<float>(r), cell, cell)
                           .reduced(cell * 0.06f));
    return image;
}

juce::Image pedalBox(juce::Point<int> face, juce::Colour colour)
{
    juce::Image image = canvas(face);
    juce::Graphics g(image);
    // The margin and corner radius go by the height alone, so they stay equal on both axes
    // whatever the width. At a height of 400 the margin is 12 and the radius 24.
    const RectF area = image.getBounds().toFloat().reduced(static_cast<float>(face.y) * 0.03f);
    bevel(g, area, colour, static_cast<float>(face.y) * 0.06f);
    speckle(g, area, colour.darker(0.5f).withAlpha(0.5f), face.x * 2, 3);
    return image;
}

juce::Image pedalMask(juce::Point<int> face)
{
    juce::Image image = canvas(face);
    juce::Graphics g(image);
    // At 7% of the height this inset is larger than the 3% of pedalBox, so for the same face the
    // mask lies inside the painted box.
    const float inset = static_cast<float>(face.y) * 0.07f;
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(image.getBounds().toFloat().reduced(inset), inset * 0.6f);
    return image;
}

juce::Image pedalCover(juce::Point<int> face)
{
    juce::Image image = canvas(face);
    juce::Graphics g(image);
    // The same inset as in pedalMask, so the outline follows the mask's edge; a change to one
    // needs the other.
    const RectF area = image.getBounds().toFloat().reduced(static_cast<float>(face.y) * 0.07f);
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.drawRoundedRectangle(area, static_cast<float>(face.y) * 0.04f, static_cast<float>(face.y) * 0.012f);
    const float screw = static_cast<float>(face.y) * 0.035f;
    for (const auto corner :
         {area.getTopLeft(), area.getTopRight(), area.getBottomLeft(), area.getBottomRight()})
    {
        g.setColour(juce::Colour(0xffb8b8b8));
        // Moves each screw 6% of the way from its corner to the centre. For an area of 200 by 400
        // that is 6 pixels across and 12 down.
        g.fillEllipse(RectF(screw, screw).withCentre(corner + (area.getCentre() - corner) * 0.06f));
    }
    return image;
}

juce::Image pedalJacks(juce::Point<int> face)
{
    juce::Image image = canvas(face);
    juce::Graphics g(image);
    const float w = static_cast<float>(face.x);
    const float h = static_cast<float>(face.y);
    // The footswitch at the bottom centre, a jack at each side.
    g.setColour(juce::Colour(0xff9c9c9c));
    // The outer disc spans 72% to 88% of the height. The smaller, darker one shares its centre and
    // has to come second, or it would be hidden.
    g.fillEllipse(RectF(h * 0.16f, h * 0.16f).withCentre({w * 0.5f, h * 0.8f}));
    g.setColour(juce::Colour(0xff5a5a5a));
    g.fillEllipse(RectF(h * 0.1f, h * 0.1f).withCentre({w * 0.5f, h * 0.8f}));
    g.setColour(juce::Colour(0xff303030));
    g.fillRect(RectF(0.0f, h * 0.3f, w * 0.03f, h * 0.12f));
    // Starts at 97% of the width and is 3% wide, so it ends flush with the right edge, mirroring
    // the left jack.
    g.fillRect(RectF(w * 0.97f, h * 0.3f, w * 0.03f, h * 0.12f));
    return image;
}
} // namespace ResourceArt
