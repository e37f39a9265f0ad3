/*
 * Turns constant tables of names, sizes and colours into the PNG and JSON files of a resource
 * folder. writeAll runs four writers, one per group of files; they loop over the tables, have
 * ResourceArt draw each picture and pass it to writePng, or build a Json::Value and pass it to
 * writeJson. Both helpers create the folder they write to, so the writers do not depend on each
 * other's order. Some of the JSON spells out a name that also stands in a table, so the two have
 * to be changed together.
 */
#include "ResourceCatalog.h"

#include "ResourceArt.h"

#include <json/json.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace ResourceCatalog
{
namespace
{
namespace fs = std::filesystem;
using ResourceArt::AmpLayer;

// Each look becomes two pictures with the same file name, one in TemplateIconImages and one in
// TemplateImages. The alpha byte of argb counts too: case_material_none.png is drawn with
// 0x00000000, a fully transparent colour.
struct Look
{
    const char* file;
    AmpLayer kind;
    juce::uint32 argb;
};

// The amplifier looks a panel template names ("case_material", "cover", "panel").
const Look kAmpLooks[] = {
    {"case_material_black.png", AmpLayer::Case, 0xff202020},
    {"case_material_tweed.png", AmpLayer::Case, 0xffc8a86a},
    {"case_material_white.png", AmpLayer::Case, 0xffe8e4da},
    {"case_material_none.png", AmpLayer::Case, 0x00000000},
    {"cover_black.png", AmpLayer::Cover, 0xff2a2a2a},
    {"cover_silver.png", AmpLayer::Cover, 0xffa9adb3},
    {"cover_wood.png", AmpLayer::Cover, 0xff7a4a26},
    {"panel_chrome.png", AmpLayer::Panel, 0xffc9ccd1},
    {"panel_gold.png", AmpLayer::Panel, 0xffc9a23c},
    {"panel_black.png", AmpLayer::Panel, 0xff161616},
};

// res is a folder name, not a file name: KnobBlack ends up as
// images/ControlResource/knob/KnobBlack/0000.png below the HTML folder.
struct Knob
{
    const char* res;
    juce::uint32 body;
    juce::uint32 cap;
};
const Knob kKnobs[] = {
    {"KnobBlack", 0xff1b1b1b, 0xff3c3c3c},
    {"KnobChrome", 0xffb8bcc2, 0xffe6e8eb},
    {"KnobCream", 0xffe9dfc4, 0xff8a2b1a},
};

// res is the middle of a file name, so Red gives Switch.Red.On.png. pedalEntry writes the same
// word into its layouts.
struct Indicator
{
    const char* res;
    juce::uint32 light;
};
const Indicator kIndicators[] = {{"Red", 0xffff3020}, {"Green", 0xff30ff60}, {"Blue", 0xff40a0ff}};

struct Cabinet
{
    const char* file;
    int rows;
    int columns;
    juce::uint32 cloth;
};
// The trailing slash matters: cabList and irLoader join this to a file name as plain text.
// writeShare uses the same constant as a path below the HTML folder, which keeps the paths in the
// JSON in step with where the pictures lie.
const char* const kCabFolder = "images/SigPath/Cab/CabTypes/";
// The order has a meaning, as cabList picks by index: 0 for no cabinet, 1 to 4 for the recorded
// ones and 5 for the equaliser ones. It never picks the last entry, which irLoader refers to by
// file name. A row inserted further up would change the picture that a code shows.
const Cabinet kCabinets[] = {
    {"BlockControlPanel.cab.None.png", 1, 1, 0xff101010},
    {"BlockControlPanel.cab.1x12.png", 1, 1, 0xff6b5a3e},
    {"BlockControlPanel.cab.2x12.png", 1, 2, 0xff3a3a3a},
    {"BlockControlPanel.cab.4x12.png", 2, 2, 0xff2e2e2e},
    {"BlockControlPanel.cab.2x10.png", 1, 2, 0xffb9a77c},
    {"BlockControlPanel.cab.Studio.png", 2, 3, 0xff454545},
    {"BlockControlPanel.IRLoader.png", 0, 0, 0xff202a33},
};
// Cabinet codes 0 to 29 of the cabinet module: 0 none, 15 to 20 the equaliser cabinets.
constexpr int kCabCodes = 30;

// name is part of the picture file names and also the key of the style in distcustompanel.json.
// The same width and height size the pictures and scale the positions in pedalEntry, so the layout
// fits the face.
struct PedalStyle
{
    const char* name;
    int width;
    int height;
};
const PedalStyle kPedalStyles[] = {{"Classic", 600, 400}, {"Compact", 500, 333}, {"Wide", 720, 405}};
struct PedalBox
{
    const char* suffix; // the template's "Box"
    juce::uint32 argb;
};
// Combined with each style: three styles and five boxes give fifteen pictures, Classic_Red.png for
// example. The underscore belongs to the suffix because the style name is put in front without a
// separator.
const PedalBox kPedalBoxes[] = {{"_Red.png", 0xffb3261e},
                                {"_Blue.png", 0xff1f4fa8},
                                {"_Green.png", 0xff2f7d3a},
                                {"_Orange.png", 0xffe0761c},
                                {"_Black.png", 0xff1e1e1e}};

bool writePng(const juce::Image& image, const fs::path& file)
{
    fs::create_directories(file.parent_path());
    juce::MemoryOutputStream bytes;
    juce::PNGImageFormat png;
    // The picture is encoded in memory first, and && skips the file when that fails, so a failed
    // encoding leaves an existing picture untouched.
    const bool ok = png.writeImageToStream(image, bytes) &&
                    juce::File(file.string()).replaceWithData(bytes.getData(), bytes.getDataSize());
    if (!ok)
        std::fprintf(stderr, "could not write %s\n", file.c_str());
    return ok;
}

bool writeJson(const Json::Value& json, const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << Json::StyledWriter().write(json);
    // Closed before the test because the last buffered bytes may only be written here. A failed
    // open or write leaves the stream in its failed state, so the one test below covers those as
    // well.
    out.close();
    if (!out)
        std::fprintf(stderr, "could not write %s\n", file.c_str());
    return static_cast<bool>(out);
}

// The components are fractions, 0.0 to 1.0 in the calls here, unlike the 8-bit channels of the
// picture tables.
Json::Value rgb(double red, double green, double blue)
{
    Json::Value colour;
    colour["Red"] = red;
    colour["Green"] = green;
    colour["Blue"] = blue;
    return colour;
}

// A null colour leaves the "color" key out, while "color-preview" is set in either case. Without a
// shadow only "shadow-offset" is missing; "shadow-color" is still written as black.
Json::Value brand(const char* family, int size, bool shadow, const Json::Value& colour,
                  const Json::Value& preview)
{
    Json::Value parameters;
    parameters["font-family"] = family;
    parameters["icon-font-size"] = size;
    if (shadow)
    {
        parameters["shadow-offset"].append(1);
        parameters["shadow-offset"].append(2);
    }
    parameters["shadow-color"] = rgb(0.0, 0.0, 0.0);
    if (!colour.isNull())
        parameters["color"] = colour;
    parameters["color-preview"] = preview;
    Json::Value entry;
    entry["parameters"] = parameters;
    return entry;
}

Json::Value brandLayout()
{
    Json::Value layout;
    layout["Classic"] = brand("Arial-BoldMT", 24, true, rgb(0.95, 0.92, 0.85), rgb(0.95, 0.92, 0.85));
    layout["Modern"] = brand("Helvetica-Bold", 22, false, Json::Value(), rgb(0.85, 0.9, 1.0));
    layout["Vintage"] =
        brand("Times New Roman-BoldItalic", 26, true, rgb(0.96, 0.82, 0.5), rgb(0.96, 0.82, 0.5));
    layout["Script"] = brand("Courier New", 22, true, rgb(1.0, 1.0, 1.0), rgb(1.0, 1.0, 1.0));
    return layout;
}

Json::Value cabList()
{
    Json::Value choices(Json::arrayValue);
    // Codes 1 to 4 take pictures 1 to 4, then code 5 starts again at 1 and code 14 gets 1 + 13 % 4
    // = 2. The cycle counts on through the equaliser codes, so code 21 gets 1 + 20 % 4 = 1.
    for (int code = 0; code < kCabCodes; ++code)
    {
        // Recorded cabinets cycle through the pictures; the equaliser ones show the studio.
        const int picture = code == 0 ? 0 : code >= 15 && code <= 20 ? 5 : 1 + (code - 1) % 4;
        Json::Value choice;
        choice["name"] = code == 0 ? std::string("No Cabinet") : "Cabinet " + std::to_string(code);
        choice["value"] = code;
        choice["url"] = std::string(kCabFolder) + kCabinets[picture].file;
        choices.append(choice);
    }
    Json::Value control;
    control["id"] = 0;
    control["name"] = "Cabinet";
    control["choices"] = choices;
    Json::Value list;
    list["data"]["controls"].append(control);
    return list;
}

Json::Value irLoader()
{
    Json::Value loader;
    // Has to match the file name of the last kCabinets entry, which is what makes writeShare draw
    // this picture.
    loader["data"]["cabImage"] = std::string(kCabFolder) + "BlockControlPanel.IRLoader.png";
    return loader;
}

Json::Value place(int left, int top, int width, int height)
{
    Json::Value entry;
    entry["left"] = left;
    entry["top"] = top;
    entry["width"] = width;
    entry["height"] = height;
    return entry;
}

// A face with three knobs in a row, the indicator between them and the footswitch, the name
// under the knobs.
Json::Value pedalEntry(const PedalStyle& style)
{
    const int w = style.width;
    const int h = style.height;
    // Multiplied before dividing, as 22 / 100 alone is 0 in integers. A height of 400 gives 88,
    // and 333 gives 73 after the fraction is dropped.
    const int knob = h * 22 / 100;
    Json::Value entry;
    entry["bg"]["width"] = w;
    entry["bg"]["height"] = h;
    entry["bg"]["brand"] = place(w / 10, h * 44 / 100, w * 8 / 10, h * 14 / 100);
    entry["bg"]["brand"]["font-family"] = "Arial-BoldMT";
    entry["bg"]["brand"]["font-size"] = h / 10;
    entry["knobs"] = Json::Value(Json::arrayValue);
    // The centres lie at 2, 6 and 10 twelfths of the width. For Classic that is 100, 300 and 500,
    // less half a knob: lefts of 56, 256 and 456. Each is 88 wide and 96 high from top 48, so it
    // ends at 144, above the brand at 176.
    for (int k = 0; k < 3; ++k)
        entry["knobs"].append(place(w * (2 + 4 * k) / 12 - knob / 2, h * 12 / 100, knob, knob * 96 / 88));
    // Half the light's size is taken off to centre it: for Classic left 290, top 248 and 20 by 20,
    // just below the brand, which ends at 232.
    Json::Value led = place(w / 2 - h / 40, h * 62 / 100, h / 20, h / 20);
    led["pid"] = "pedalLED";
    led["res"] = "Red";
    entry["powers"].append(led);
    return entry;
}

bool writeAmpLooks(const fs::path& resources)
{
    bool ok = true;
    for (const Look& look : kAmpLooks)
    {
        const juce::Colour colour(look.argb);
        // &= evaluates its right side even when ok is already false, so one failed picture does
        // not keep the others from being written. && would stop at the first failure.
        ok &= writePng(ResourceArt::ampLayer(look.kind, colour, {225, 225}, {18, 29, 190, 174}),
                       resources / "TemplateIconImages" / look.file);
        ok &= writePng(ResourceArt::ampLayer(look.kind, colour, {1024, 425}, {0, 0, 1024, 425}),
                       resources / "TemplateImages" / look.file);
    }
    return ok;
}

bool writeControls(const fs::path& html)
{
    bool ok = true;
    for (const Knob& knob : kKnobs)
        ok &= writePng(ResourceArt::knobFrame(juce::Colour(knob.body), juce::Colour(knob.cap)),
                       html / "images/ControlResource/knob" / knob.res / "0000.png");
    for (const Indicator& indicator : kIndicators)
        ok &= writePng(ResourceArt::switchOn(juce::Colour(indicator.light)),
                       html / "images/ControlResource/switch" /
                           ("Switch." + std::string(indicator.res) + ".On.png"));
    return ok;
}

bool writeShare(const fs::path& html)
{
    bool ok = writePng(ResourceArt::shareBackdrop(), html / "images/Share.BG.png");
    ok &= writePng(ResourceArt::leatherTexture(), html / "images/leather-texture.png");
    for (const Cabinet& cab : kCabinets)
        ok &= writePng(ResourceArt::cabinet(cab.rows, cab.columns, juce::Colour(cab.cloth)),
                       html / kCabFolder / cab.file);
    ok &= writeJson(brandLayout(), html / "vexa_integration/BrandFontsLayout.json");
    ok &= writeJson(cabList(), html / "Config/cab.json");
    ok &= writeJson(irLoader(), html / "Config/IRLoader.json");
    return ok;
}

bool writePedals(const fs::path& resources)
{
    bool ok = true;
    Json::Value layout;
    const fs::path fixed = resources / "DistortionTemplateFixedImages";
    for (const PedalStyle& style : kPedalStyles)
    {
        const std::string name = style.name;
        const juce::Point<int> face(style.width, style.height);
        for (const PedalBox& box : kPedalBoxes)
            ok &= writePng(ResourceArt::pedalBox(face, juce::Colour(box.argb)),
                           resources / "DistortionTemplateImages" / (name + box.suffix));
        ok &=
            writePng(ResourceArt::pedalBox(face, juce::Colours::white), fixed / (name + "Default_White.png"));
        ok &= writePng(ResourceArt::pedalMask(face), fixed / (name + "_mask.png"));
        ok &= writePng(ResourceArt::pedalCover(face), fixed / ("Cover_" + name + ".png"));
        ok &= writePng(ResourceArt::pedalJacks(face), fixed / ("Jack and Pedal_" + name + ".png"));
        layout[name] = pedalEntry(style);
    }
    // Here && is used, so the layout is written only when all the pedal pictures were; otherwise
    // an earlier layout file stays as it was.
    return ok && writeJson(layout, resources / "HTML/Config/distcustompanel.json");
}
} // namespace

bool writeAll(const fs::path& resources)
{
    // Only writeControls and writeShare work wholly below this folder. writePedals takes the root,
    // because its pictures lie beside HTML, and adds HTML itself for its layout.
    const fs::path html = resources / "HTML";
    bool ok = writeAmpLooks(resources);
    ok &= writeControls(html);
    ok &= writeShare(html);
    ok &= writePedals(resources);
    return ok;
}
} // namespace ResourceCatalog
