// Preset files a user can receive that once ended the program or slipped past the reader, read
// through the facade: each loads what it can or is refused, and the log says why.
#include "FacadeTestSupport.h"

#include "LogCapture.h"

#include "engine/block/CFxs.h"
#include "engine/block/Splitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

using namespace vexa::test;

namespace
{
std::string wrap(const std::string& fxs)
{
    return R"(<?xml version="1.0" encoding="UTF-8" ?><TambrelPreset name="t" version="1.2"><Fxs>)" + fxs +
           "</Fxs></TambrelPreset>";
}

const std::string kAmpFx = R"(<Fx descriptor="KELTO.EQ6" active="true"><Parameters/></Fx>)";

// Builds a splitter with one path, index 0, holding one block, followed by the mixer. The three
// strings are pasted unchanged into the opening tags, so a branchAttributes of gain="nan" gives
// <Fxs index="0" gain="nan">, and an empty string adds no attribute.
std::string dualPath(const std::string& splitterAttributes, const std::string& branchAttributes,
                     const std::string& mixerAttributes = "")
{
    // The index attribute tells this Fxs from the one wrap puts around everything. A row below
    // searches for "<Fxs index" to insert Parameters inside the splitter; searching for "<Fxs"
    // alone would stop at the outer element.
    return wrap("<Splitter descriptor=\"KELTO.Splitter\" " + splitterAttributes + "><Fxs index=\"0\" " +
                branchAttributes + ">" + kAmpFx + "</Fxs></Splitter><Mixer descriptor=\"KELTO.Mixer\" " +
                mixerAttributes + "/>");
}

// Expects the splitter as the root's first item, which is where dualPath puts it. Any other block
// gives null, and the checks use the result without testing it, so call this only after a dualPath
// text has loaded.
Splitter* splitterOf(FacadeRig& rig)
{
    return dynamic_cast<Splitter*>(rig.model().getRoot()->itemAt(0));
}

struct Case
{
    const char* what;
    std::string text;
    // The result expected from loadPreset; it also decides whether check runs.
    bool loads;
    // Each fragment may match any line of the log, in any order.
    std::vector<const char*> logs; // fragments the log holds after the load
    // The default does nothing, so a row can leave the check out; an empty std::function would
    // throw when called.
    std::function<void(FacadeRig&)> check = [](FacadeRig&) {};
};

std::vector<Case> cases()
{
    return {
        {"an empty linked flag on a splitter without paths",
         wrap(R"(<Fx descriptor="Splitter" linked=""/>)"),
         false,
         {"linked=\"\" of Fx (line 1) is not a boolean", "a dual path without paths"}},
        {"an empty linked flag",
         dualPath(R"(linked="")", ""),
         true,
         {"linked=\"\" of Splitter (line 1) is not a boolean"},
         [](FacadeRig& rig) { EXPECT_FALSE(splitterOf(rig)->getLinked()); }},
        {"an empty enabled flag",
         dualPath("", R"(enabled="")"),
         true,
         {"enabled=\"\" of Fxs (line 1) is not a boolean"},
         [](FacadeRig& rig) { EXPECT_TRUE(splitterOf(rig)->getEnabled(0)); }},
        {"empty active and selected flags",
         wrap(R"(<Fx descriptor="KELTO.EQ6" active="" selected=""/>)"),
         true,
         {"active=\"\" of Fx (line 1) is not a boolean", "selected=\"\" of Fx (line 1) is not a boolean"},
         [](FacadeRig& rig)
         {
             // The fallback differs by flag: an unreadable active leaves the block off, while an
             // unreadable enabled in the row above leaves the path on.
             EXPECT_FALSE(rig.at(0, 0)->IsActive());
             EXPECT_EQ(rig.model().selected(), nullptr);
         }},
        {"text ending inside a multi-byte character", "<a>\xF4", false, {"is not XML"}},
        {"a preset ending inside a multi-byte character",
         R"(<?xml version="1.0" encoding="UTF-8" ?><TambrelPreset name=")"
         "\xF0\x9F\x8E",
         false,
         {"is not XML"}},
        {"parameter indexes outside the block",
         wrap("<Fx descriptor=\"KELTO.EQ6\">\n<Parameters><Parameter index=\"40\" value=\"0.9\" type=\"3\"/>"
              "<Parameter index=\"-1\" value=\"0.9\" midi_cc=\"5\"/><Parameter index=\"2\" value=\"0.25\"/>"
              "</Parameters></Fx>"),
         true,
         {"KELTO.EQ6 has no parameter 40 (it has 7), line 2 skipped", "KELTO.EQ6 has no parameter -1"},
         [](FacadeRig& rig)
         {
             // The block has 7 parameters, so 40 lies above the range and -1 below it. Controller
             // 5 must stay unbound because it came with the refused index -1, while index 2 in the
             // same list still takes its 0.25.
             CFxMidiDeco* eq = rig.at(0, 0);
             EXPECT_EQ(eq->paramTypes.count(40), 0u) << "no type stored for a parameter that does not exist";
             EXPECT_EQ(eq->parameterIndexByMidi(5), -1);
             EXPECT_EQ(eq->getParameter(2), 0.25f) << "the rest of the block loads";
         }},
        {"a splitter parameter outside the splitter",
         dualPath("", "").replace(dualPath("", "").find("<Fxs index"), 0,
                                  R"(<Parameters><Parameter index="9" value="1" midi_cc="3"/></Parameters>)"),
         true,
         {"KELTO.Splitter has no parameter 9"},
         [](FacadeRig& rig) { EXPECT_EQ(splitterOf(rig)->parameterIndexByMidi(3), -1); }},
        {"MIDI controller 200",
         wrap(R"(<Fx descriptor="KELTO.EQ6" midi_cc="200"><Parameters>)"
              R"(<Parameter index="1" value="0.5" midi_cc="200" automation="3"/>)"
              R"(<Parameter index="2" value="0.5" midi_cc="127"/></Parameters></Fx>)"),
         true,
         {"MIDI controller 200 for parameter 32 of KELTO.EQ6 is not 0 to 127",
          "MIDI controller 200 for parameter 1 of KELTO.EQ6 is not 0 to 127"},
         [](FacadeRig& rig)
         {
             // The midi_cc on the Fx element itself belongs to the power switch, which the log
             // calls parameter 32. Each binding is judged alone: controller 200 is dropped from
             // parameter 1 but automation 3 beside it stays, and 127, the highest number allowed,
             // is kept.
             CFxMidiDeco* eq = rig.at(0, 0);
             EXPECT_EQ(eq->midiForParamter(ICFxMidi::kPowerParam), -1);
             EXPECT_EQ(eq->midiForParamter(1), -1);
             EXPECT_EQ(eq->getFirstAutomationByIndex(1), 3) << "the element's other binding stays";
             EXPECT_EQ(eq->midiForParamter(2), 127);
         }},
        {"MIDI controller 200 on the mixer",
         dualPath("", "", R"(midi_cc_gain1="200" midi_cc_pan2="-7" automation_delay1="20")"),
         true,
         {"MIDI controller 200 for parameter 0 of KELTO.Mixer", "MIDI controller -7 for parameter 4",
          "automation slot 20 for parameter 2 of KELTO.Mixer is not 0 to 19"}},
        {"a value of nan",
         wrap(R"(<Fx descriptor="KELTO.EQ6"><Parameters><Parameter index="0" value="nan" midi_cc="7"/>)"
              R"(<Parameter index="1" value="0.75"/></Parameters></Fx>)"),
         true,
         {"preset: parameter 0 refused the value nan, not a finite number"},
         [](FacadeRig& rig)
         {
             // Only the value is refused. The parameter keeps some finite number, its controller 7
             // is bound, and the next parameter loads normally.
             CFxMidiDeco* eq = rig.at(0, 0);
             EXPECT_TRUE(std::isfinite(eq->getParameter(0)));
             EXPECT_EQ(eq->midiForParamter(0), 7) << "its binding is still read";
             EXPECT_EQ(eq->getParameter(1), 0.75f);
         }},
        {"a path level of nan",
         dualPath("", R"(gain="nan")"),
         true,
         {"preset level of path: parameter 0 refused the value nan"},
         [](FacadeRig& rig) { EXPECT_TRUE(std::isfinite(splitterOf(rig)->getGain(0))); }},
    };
}
} // namespace

// One rig serves all rows, so each load starts from whatever the row before left, including a
// refused preset. A new row must therefore not count on a fresh model.
TEST(PresetInput, EachLoadsWhatItCanOrIsRefusedAndTheLogSaysWhy)
{
    FacadeRig rig;
    const std::string file = presetPath("input.Preset");
    for (const Case& c : cases())
    {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // loadPreset opens the file. Binary mode keeps broken bytes such as \xF4 as they are, and
        // trunc removes the rest of a longer earlier text.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        // Cleared just before the load, so that a line from an earlier row cannot satisfy this
        // one.
        clearLog();
        EXPECT_EQ(rig.path->loadPreset(file), c.loads) << c.what;
        const std::vector<std::string> lines = LogCapture::instance().take();
        for (const char* fragment : c.logs)
        {
            bool found = false;
            for (const std::string& line : lines)
                found = found || line.find(fragment) != std::string::npos;
            EXPECT_TRUE(found) << c.what << ": the log says \"" << fragment << "\"";
        }
        // The checks reach into blocks the preset should have created, which a refused one does
        // not provide.
        if (c.loads)
            c.check(rig);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << wrap(kAmpFx);
    EXPECT_TRUE(rig.path->loadPreset(file)) << "the next preset loads as ever";
}
