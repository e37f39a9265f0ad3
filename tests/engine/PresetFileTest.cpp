/*
 * Saves signal paths as preset files and loads them back, checking the XML, the resulting path and
 * what is left behind when either fails. The writer tests read the file as raw text or through the
 * XML classes; the reader tests write hand-made documents, mostly by putting blocks into a common
 * frame, and then query the loaded path. Failures are told apart by log messages, so the log is
 * cleared before a call whose message matters. One test lowers a limit of the whole process and
 * another may change its user, and both put things back before they check results.
 */
#include "FacadeTestSupport.h"

#include "LogCapture.h"

#include "engine/block/CFxs.h"
#include "engine/block/Mixer.h"
#include "engine/block/Splitter.h"
#include "engine/xml/TiXmlDocument.h"
#include "engine/xml/TiXmlElement.h"
#include "engine/xml/TiXmlText.h"
#include "model/CVValue.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cctype>
#include <filesystem>
#include <fstream>

using namespace vexa::test;

namespace
{
// Keeps the order in which the element holds its attributes, so comparing the result with a list
// pins their order in the document as well as their names.
std::vector<std::string> attributeNames(const TiXmlElement* e)
{
    std::vector<std::string> names;
    for (const auto& attribute : e->attributes())
        names.push_back(attribute.first);
    return names;
}

// Needs a parsed document that has both elements, as the lookups are chained. The pointer leads
// into the document, which has to outlive its use.
TiXmlElement* rootFxs(TiXmlDocument& doc)
{
    return doc.FirstChildElement("TambrelPreset")->FirstChildElement("Fxs");
}

// Accepts 36 characters in groups of 8, 4, 4, 4 and 12, with upper-case hexadecimal digits; a
// lower-case "a" is refused.
bool isUpperUuid(const std::string& id)
{
    if (id.size() != 36)
        return false;
    for (size_t i = 0; i < id.size(); ++i)
    {
        // The dashes follow from the group lengths: 8, then 8+1+4 = 13, 18 and 23. A dash at
        // another position fails as well, since it is no digit.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : !(std::isdigit(id[i]) || (id[i] >= 'A' && id[i] <= 'F')))
            return false;
    }
    return true;
}

void writeFile(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of the statement, so a load on the next line finds
    // the whole text. Older content is replaced, which lets a test reuse one file name for several
    // documents.
    std::ofstream(path, std::ios::binary) << text;
}

// Supplies the frame a preset needs around its blocks, so that a test document spells out just the
// part it is about.
std::string wrap(const std::string& fxs)
{
    return R"(<?xml version="1.0" encoding="UTF-8" ?><TambrelPreset name="t" version="1.2"><Fxs>)" + fxs +
           "</Fxs></TambrelPreset>";
}

// Descriptor, active flag and an empty parameter list: enough to count as the amplifier that a
// preset, and each path of a dual path, has to contain.
const std::string kAmpFx = R"(<Fx descriptor="KELTO.EQ6" active="true"><Parameters/></Fx>)";

// A custom amplifier that knows its metadata and icon, as one loaded from its folder does.
void describeAmp(FakeVexaAmp& amp)
{
    // The identifier in the metadata is also the key of the icon, so the two have to agree for the
    // icon to be found when a preset is read.
    amp.metaOnDisk["id"] = "AMP-1";
    amp.metaOnDisk["displayName"] = "Amp One";
    FakeVexaAmp::iconsOnDisk["AMP-1"] = "data:image/png;base64,ICON";
    // Loading a payload sets the model's name and the panel's icon from the metadata. Having them
    // here from the start makes the first saved file equal to one saved after a load.
    amp.modelData.set("ampName", __CVValue__(std::string("Amp One")));
    amp.panelData.set("iconImage", __CVValue__(std::string("data:image/png;base64,ICON")));
}
} // namespace

TEST(PresetWriter, DocumentOfAPlainPath)
{
    FacadeRig rig;
    rig.add(0, 0, kAmp);
    CFxMidiDeco* volume = rig.add(0, 1, "KELTO.Volume");
    volume->setParameter(0, 0.5f);
    const std::string file = presetPath("plain.Preset");
    ASSERT_TRUE(rig.path->SerializeToXmlPresetFile(file, "My <Tone>", "1.2"));

    const std::string text = readText(file);
    // Searching backwards from position 0 can match at the very start only, so this says that the
    // text begins with the declaration.
    EXPECT_EQ(text.rfind(R"(<?xml version="1.0" encoding="UTF-8" ?>)", 0), 0u) << text;
    EXPECT_NE(text.find("My &lt;Tone&gt;"), std::string::npos);
    TiXmlDocument doc;
    ASSERT_TRUE(doc.Parse(text));
    const TiXmlElement* root = doc.RootElement();
    EXPECT_EQ(attributeNames(root), (std::vector<std::string>{"name", "description", "category", "version"}));
    EXPECT_STREQ(root->Attribute("version"), "1.2");
    // The amplifier is the first block and the volume the second, hence the step to the next
    // sibling.
    const TiXmlElement* fx = rootFxs(doc)->FirstChildElement("Fx")->NextSiblingElement("Fx");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(attributeNames(fx), (std::vector<std::string>{"active", "selected", "uniqueid", "descriptor"}));
    EXPECT_STREQ(fx->Attribute("descriptor"), "KELTO.Volume");
    EXPECT_STREQ(fx->Attribute("selected"), "false");
    EXPECT_TRUE(isUpperUuid(fx->Attribute("uniqueid")));
    const TiXmlElement* parameter = fx->FirstChildElement("Parameters")->FirstChildElement("Parameter");
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(attributeNames(parameter), (std::vector<std::string>{"index", "value", "type"}));
    // The value 0.5f is printed with six decimals.
    EXPECT_STREQ(parameter->Attribute("value"), "0.500000");
    EXPECT_STREQ(parameter->Attribute("type"), "0") << "no type recorded";
}

TEST(PresetWriter, ABlockWithoutUniqueIdKeepsTheOneItIsGiven)
{
    FacadeRig rig;
    CFxMidiDeco* amp = rig.add(0, 0, kAmp);
    // With the identifier emptied, saving has to make one and store it in the block itself, not
    // just in the file. The copy taken after the first save is what the second save is held
    // against.
    amp->uniqueid.clear();
    const std::string file = presetPath("ids.Preset");
    ASSERT_TRUE(rig.path->SerializeToXmlPresetFile(file, "a", "1.2"));
    const std::string first = amp->uniqueid;
    EXPECT_TRUE(isUpperUuid(first));
    ASSERT_TRUE(rig.path->SerializeToXmlPresetFile(file, "a", "1.2"));
    EXPECT_EQ(amp->uniqueid, first) << "a second save keeps the block's identity";
    EXPECT_NE(readText(file).find(first), std::string::npos);
}

TEST(PresetWriter, AFailedSaveReportsFailureAndKeepsThePreviousFile)
{
    FacadeRig rig;
    rig.add(0, 0, kAmp);
    EXPECT_FALSE(rig.path->SerializeToXmlPresetFile("", "a", "1.2"));
    clearLog();
    EXPECT_FALSE(rig.path->SerializeToXmlPresetFile(presetPath("no/such/folder/x.Preset"), "a", "1.2"));
    EXPECT_TRUE(logged("[ERROR] Cannot save the xml file to path:"));

    // A folder its owner may read and enter but not write takes no new or renamed entries, so a
    // save that goes through a temporary file beside the target has to fail. The file is put there
    // first, while that is still possible.
    const std::filesystem::path folder = std::filesystem::path(presetPath("locked"));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "kept.Preset").string();
    writeFile(file, "previous preset");
    std::filesystem::permissions(folder,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool asRoot = geteuid() == 0; // root ignores permissions: save as nobody instead
    if (asRoot)
    {
        ASSERT_EQ(seteuid(65534), 0);
    }
    // The result is kept and checked later, so that the user and the folder's permissions are
    // restored whatever the save returned.
    const bool saved = rig.path->SerializeToXmlPresetFile(file, "a", "1.2");
    if (asRoot)
    {
        ASSERT_EQ(seteuid(0), 0);
    }
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readText(file), "previous preset");
    // Counts the folder's entries: one means that kept.Preset stands there alone.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST(PresetWriter, AWriteThatFailsHalfwayLeavesThePreviousFileWhole)
{
    FacadeRig rig;
    // Six amplifiers make the document far longer than the limit of 200 bytes set below.
    for (int i = 0; i < 6; ++i)
        rig.add(0, i, kAmp);
    const std::string file = presetPath("halfway.Preset");
    // Written before the limit is lowered.
    writeFile(file, "previous preset");
    // Files may grow to 200 bytes only: the document (several kilobytes) cannot be written.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without privileges.
    rlimit small = old;
    small.rlim_cur = 200;
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call fails instead and the writer gets to see the error. This has to come
    // before the limit is set.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = rig.path->SerializeToXmlPresetFile(file, "a", "1.2");
    // The limit holds for all files this process writes, so it is lifted before the checks, which
    // may print to a log file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readText(file), "previous preset");
}

TEST(PresetFile, RoundTripOfADualPathWithBindingsAndCustomAmp)
{
    FacadeRig rig;
    rig.custom.onAmp = describeAmp;
    // Main row in the end: volume 0, splitter 1, mixer 2, custom amplifier 3. Path A holds the
    // amplifier (1,0) and the panner (1,1), path B the amplifier (2,0).
    rig.add(0, 0, "KELTO.Volume");
    rig.add(0, 1, kAmp);
    rig.path->ToggleDualPath();
    ASSERT_EQ(rig.layout(), "Volume S(EQ6|EQ6) M");
    rig.addAmp(0, 3);
    rig.path->NewFx(1, 1, "KELTO.StereoPanner", "", "", false);
    ASSERT_EQ(rig.layout(), "Volume S(EQ6 StereoPanner|EQ6) M AMP-1");
    rig.at(1, 0)->setParameter(1, 0.25f);
    rig.at(1, 0)->paramTypes[1] = 2;
    rig.at(2, 0)->paramTypes[0] = -1;
    rig.at(1, 1)->Deactivate();
    // Parameter 32 is the power switch, which the query below returns under "power" with
    // controller 64.
    ASSERT_TRUE(rig.path->setupMidi(1, 0, 32, 64));
    ASSERT_TRUE(rig.path->setupMidi(1, 1, 0, 12));
    // The slot comes first, then section, row and parameter: slot 5 drives parameter 2 of the
    // block at (1,0).
    ASSERT_TRUE(rig.path->checkAndSetAutomation(5, 1, 0, 2));
    ASSERT_TRUE(rig.path->setupMidi(0, 1, 2, 30));            // splitter parameter
    ASSERT_TRUE(rig.path->setupMidi(0, 2, 3, 21));            // mixer: level of path B
    ASSERT_TRUE(rig.path->checkAndSetAutomation(7, 0, 2, 1)); // mixer: pan of path A
    int slot = -1;
    rig.path->SetMixerParams(3, 0.4f, slot);
    rig.path->SetSplitterParams(2, 0.3f, slot);
    ASSERT_TRUE(rig.path->SetSelected(2, 0));

    const std::string first = presetPath("round1.Preset");
    const std::string second = presetPath("round2.Preset");
    ASSERT_TRUE(rig.path->SerializeToXmlPresetFile(first, "Round", "1.2"));
    // A separate path object, so whatever the second file contains has come from the first file
    // and not from the rig.
    KeltoSigPathImpl reader;
    ASSERT_TRUE(reader.loadPreset(first));
    ASSERT_TRUE(reader.SerializeToXmlPresetFile(second, "Round", "1.2"));
    EXPECT_EQ(readText(first), readText(second));

    // A setting the writer left out would be absent from both files, and they would still be
    // equal. The loaded path is therefore asked for the settings themselves: bindings, power
    // state, mixer level, selection and the custom amplifier's identifier.
    Json::Value midi = reader.serializeQueryFxMidiAssignments(1, 0);
    EXPECT_EQ(midi["power"]["control_number"].asInt(), 64);
    EXPECT_EQ(midi["parameters"][2]["automation_parameter"].asInt(), 5);
    EXPECT_FALSE(reader.IsActive(1, 1));
    EXPECT_EQ(reader.getAutomationIfFound(0, 2, 1), 7);
    // Compared exactly, without a tolerance: 0.4f has to survive being printed and read back.
    EXPECT_EQ(reader.serializeApToJson(0, 2)["Fx"]["Parameters"][3]["value"].asFloat(), 0.4f);
    EXPECT_EQ(reader.serializeApToJson(2, 0)["Fx"]["selected"].asBool(), true);
    EXPECT_EQ(reader.serializeApToJson(0, 3)["Fx"]["ampId"].asString(), "AMP-1");
}

TEST(PresetReader, RefusedDocumentsLeaveThePathAsItWas)
{
    // The element is left open here. The cases add their paths and then the closing tag.
    const std::string splitterOf = R"(<KELTO.Splitter descriptor="KELTO.Splitter"><Parameters/>)";
    const std::string branch = R"(<Fxs index="0">)" + kAmpFx + "</Fxs>";
    const std::string mixer = R"(<KELTO.Mixer descriptor="KELTO.Mixer"/>)";
    struct Case
    {
        const char* what;
        std::string text;
        const char* message;
    };
    // Each case pairs a document with the message its refusal must log. The parts around the fault
    // are kept valid where it matters: the empty branch comes after an amplifier, so the missing
    // amplifier cannot be the cause, and the three paths each hold an amplifier, so their number
    // is what gets refused.
    const Case cases[] = {
        {"not XML", "<TambrelPreset><Fxs>", "is not XML"},
        {"no Fxs", "<TambrelPreset/>", "No amp found in preset"},
        {"text first", wrap("text" + kAmpFx), "No amp found in preset"},
        {"no amplifier", wrap(R"(<Fx descriptor="KELTO.Volume"/>)"), "No amp found in preset"},
        {"empty branch", wrap(kAmpFx + splitterOf + R"(<Fxs index="0"/></KELTO.Splitter>)" + mixer),
         "Empty sigpath, cannot load the preset"},
        {"branch without index", wrap(splitterOf + "<Fxs>" + kAmpFx + "</Fxs></KELTO.Splitter>" + mixer),
         "wrong channel number"},
        {"branch without amp",
         wrap(splitterOf + R"(<Fxs index="0"><Fx descriptor="KELTO.Volume"/></Fxs></KELTO.Splitter>)" +
              mixer),
         "No amp in sigpath"},
        {"mixer alone", wrap(kAmpFx + mixer), "Invalid preset: a mixer without a splitter"},
        {"splitter alone", wrap(splitterOf + branch + "</KELTO.Splitter>"),
         "Invalid preset: a dual path without a mixer"},
        {"two splitters",
         wrap(splitterOf + branch + "</KELTO.Splitter>" + mixer + splitterOf + branch + "</KELTO.Splitter>"),
         "Invalid preset: more than one dual path"},
        {"three paths",
         wrap(splitterOf + branch + R"(<Fxs index="1">)" + kAmpFx + R"(</Fxs><Fxs index="2">)" + kAmpFx +
              "</Fxs></KELTO.Splitter>" + mixer),
         "Invalid preset: a dual path with more than two paths"},
    };
    FacadeRig rig;
    rig.add(0, 0, "KELTO.Volume");
    // The pointer is kept to tell the original block from an equal one built anew, which the
    // layout text could not show.
    CFxMidiDeco* amp = rig.add(0, 1, kAmp);
    rig.path->SetSelected(0, 1);
    const std::string before = rig.layout();
    const std::string file = presetPath("refused.Preset");
    for (const Case& c : cases)
    {
        writeFile(file, c.text);
        // Several cases expect the same message, so one left over from an earlier case must not
        // count for this one.
        clearLog();
        EXPECT_FALSE(rig.path->loadPreset(file)) << c.what;
        EXPECT_TRUE(logged(c.message)) << c.what;
        EXPECT_EQ(rig.layout(), before) << c.what;
        EXPECT_EQ(rig.at(0, 1), amp) << c.what << ": the same blocks";
        EXPECT_EQ(rig.model().selected(), static_cast<cv::audioprocessor::AudioProcessor*>(amp)) << c.what;
    }
    clearLog();
    EXPECT_FALSE(rig.path->loadPreset(presetPath("missing.Preset")));
    EXPECT_TRUE(logged("[ERROR] Cannot load the xml file from path:"));
    EXPECT_EQ(rig.layout(), before);
}

TEST(PresetReader, MissingAttributesTakeTheirDefaults)
{
    FacadeRig rig;
    const std::string file = presetPath("defaults.Preset");
    // The first block lacks its active flag and leaves out a different attribute in each
    // parameter. The third writes its flags as "yes" and "1", which count as true just as "true"
    // does.
    writeFile(file, wrap(R"(<Fx descriptor="KELTO.EQ6" selected="true" uniqueid="U1">
          <Parameters><Parameter value="0.75"/><Parameter index="2"/><Parameter index="3" value="0.5" type="-4"/>
          <Parameter index="4" value="0.5" automation="25"/></Parameters></Fx>
        <Fx descriptor="no.such.effect"/>
        <Fx descriptor="KELTO.Volume" selected="yes" active="1"/>)"));
    ASSERT_TRUE(rig.path->loadPreset(file));
    EXPECT_EQ(rig.layout(), "EQ6 Volume") << "an unknown effect is skipped";
    CFxMidiDeco* eq = rig.at(0, 0);
    EXPECT_FALSE(eq->IsActive()) << "no active attribute: off";
    EXPECT_FLOAT_EQ(eq->getParameter(0), 0.75f) << "no index: parameter 0";
    EXPECT_FLOAT_EQ(eq->getParameter(2), 0.0f) << "no value: 0";
    EXPECT_EQ(eq->typeOfParameter(3), -1) << "a negative type records nothing";
    EXPECT_EQ(eq->typeOfParameter(2), 0) << "no type records 0";
    EXPECT_EQ(eq->getFirstAutomationByIndex(4), -1) << "slot 25 binds nothing";
    EXPECT_EQ(eq->uniqueid, "U1");
    EXPECT_TRUE(rig.at(0, 1)->IsActive());
    // Reading does not make up a missing identifier; the block gets one when it is saved.
    EXPECT_TRUE(rig.at(0, 1)->uniqueid.empty());
    EXPECT_EQ(rig.model().selected(), static_cast<cv::audioprocessor::AudioProcessor*>(rig.at(0, 1)))
        << "the last block read with selected wins";
}

// A value that is no finite float ("nan", "inf", one beyond float's range) is skipped and logged;
// the parameter keeps its default, its binding is still read and the rest of the preset loads.
TEST(PresetReader, ValuesThatAreNotFiniteAreSkippedAndLogged)
{
    FacadeRig rig;
    const std::string file = presetPath("nan.Preset");
    // Five values are refused, in document order: three of the panner's parameters, the splitter's
    // parameter 2 and the pan of path A. The value 1e39 is a valid number but lies beyond the
    // largest float, about 3.4e38, and is therefore reported as inf.
    writeFile(file, wrap(R"(<Fx descriptor="KELTO.StereoPanner" active="true"><Parameters>
          <Parameter index="0" value="nan"/><Parameter index="1" value="0.25"/>
          <Parameter index="2" value="-inf" midi_cc="7"/><Parameter index="3" value="1e39"/></Parameters></Fx>
        <Splitter descriptor="KELTO.Splitter"><Parameters><Parameter index="2" value="NAN"/></Parameters>
          <Fxs index="0" pan="nan" gain="0.7">)" +
                         kAmpFx + R"(</Fxs></Splitter><Mixer descriptor="KELTO.Mixer"/>
        <Fx descriptor="KELTO.Volume"><Parameters><Parameter index="0" value="0.5"/></Parameters></Fx>)"));
    clearLog();
    ASSERT_TRUE(rig.path->loadPreset(file));
    std::vector<std::string> refusals;
    // Just the lines with the reader's own prefix are kept, so that the count of five is not
    // disturbed by other messages.
    for (const std::string& line : LogCapture::instance().take())
        if (line.find("[ERROR] preset") != std::string::npos)
            refusals.push_back(line);
    ASSERT_EQ(refusals.size(), 5u);
    EXPECT_NE(refusals[0].find("parameter 0 refused the value nan"), std::string::npos) << refusals[0];
    EXPECT_NE(refusals[1].find("parameter 2 refused the value -inf"), std::string::npos) << refusals[1];
    EXPECT_NE(refusals[2].find("parameter 3 refused the value inf"), std::string::npos) << refusals[2];
    EXPECT_NE(refusals[4].find("[ERROR] preset pan of path: parameter 0 refused the value nan"),
              std::string::npos)
        << refusals[4];

    // One path is given in the document, so path B exists but is empty.
    ASSERT_EQ(rig.layout(), "StereoPanner S(EQ6|) M Volume");
    CFxMidiDeco* panner = rig.at(0, 0);
    EXPECT_TRUE(panner->IsActive());
    for (int i : {0, 2, 3})
        EXPECT_EQ(panner->getParameter(i), 0.0f) << "parameter " << i << " keeps its default";
    EXPECT_EQ(panner->getParameter(1), 0.25f);
    EXPECT_EQ(panner->midiForParamter(2), 7);
    auto* splitter = dynamic_cast<Splitter*>(rig.model().getRoot()->itemAt(1));
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->getDspSplitterParam(2), 0.0f);
    // The refused pan falls back to the centre, 0.5, while the gain from the same element is still
    // taken over.
    EXPECT_FLOAT_EQ(splitter->getPan(0), 0.5f);
    EXPECT_FLOAT_EQ(splitter->getGain(0), 0.7f);
    // The volume is the last block, behind all refused values, so its 0.5 shows that reading went
    // on to the end.
    EXPECT_EQ(rig.at(0, 3)->getParameter(0), 0.5f);
}

TEST(PresetReader, DualPathDefaultsOldNamesAndAMixerListedFirst)
{
    FacadeRig rig;
    const std::string file = presetPath("dual.Preset");
    // The mixer is listed before its splitter, and both use the names without the KELTO prefix.
    // The controller for gain2 belongs to mixer parameter 3, the level of path B.
    writeFile(file, wrap(R"(<Mixer descriptor="Mixer" midi_cc_gain2="9"/>
        <Splitter descriptor="Splitter" linked="true"><Parameters><Parameter index="2" value="0.25" midi_cc="3"/></Parameters>
          <Fxs index="0" pan="0.2" gain="0.7" enabled="false">)" +
                         kAmpFx + R"(</Fxs><Fxs index="5">)" + kAmpFx + R"(</Fxs></Splitter>)"));
    ASSERT_TRUE(rig.path->loadPreset(file));
    EXPECT_EQ(rig.layout(), "S(EQ6|EQ6) M") << "the mixer stands behind its splitter";
    auto* splitter = dynamic_cast<Splitter*>(rig.model().getRoot()->itemAt(0));
    auto* mixer = dynamic_cast<Mixer*>(rig.model().getRoot()->itemAt(1));
    // Both casts have to succeed before the pointers are used in the checks that follow.
    ASSERT_TRUE(splitter && mixer);
    EXPECT_EQ(mixer->getSplitter(), splitter);
    EXPECT_EQ(mixer->midiForParamter(3), 9);
    EXPECT_TRUE(splitter->getLinked());
    EXPECT_FLOAT_EQ(splitter->getDspSplitterParam(2), 0.25f);
    EXPECT_EQ(splitter->midiForParamter(2), 3);
    EXPECT_FLOAT_EQ(splitter->getPan(0), 0.2f);
    EXPECT_FALSE(splitter->getEnabled(0));
    EXPECT_FLOAT_EQ(splitter->getPan(1), 0.5f) << "index 5 appended as path B, with the defaults";
    EXPECT_TRUE(splitter->getEnabled(1));
    // A splitter without an active attribute is on, unlike a plain block, which is then off.
    EXPECT_TRUE(splitter->IsActive());
    // Row 1 is the mixer, now that it has been placed behind the splitter at row 0.
    rig.path->Remove(0, 1);
    EXPECT_EQ(rig.layout(), "") << "removing the mixer takes its splitter along";
}

TEST(PresetReader, CustomAmplifierTakesItsModelFromThePreset)
{
    FacadeRig rig;
    // The model data and the metadata name different identifiers on purpose: "OLD" has to give way
    // to "AMP-9".
    const std::string payload = R"({"ampData": {"ampId": "OLD", "gain": 0.8},
        "panelData": {"knob": 0.9}, "metaData": {"id": "AMP-9", "displayName": "Nine"}})";
    // The element is built and printed by the XML classes, which escape the quotes in the JSON
    // text. The linked nodes belong to their parent, so nothing is deleted here.
    auto element = [](const std::string& ampId, const std::string& json)
    {
        TiXmlElement fx("Fx");
        fx.SetAttribute("descriptor", "VexaAmp");
        fx.SetAttribute("ampId", ampId);
        fx.SetAttribute("active", "true");
        auto* data = new TiXmlElement("Ampdata");
        data->LinkEndChild(new TiXmlText(json));
        fx.LinkEndChild(data);
        std::string text;
        fx.Print(text, 0);
        return text;
    };
    // The icon is looked up under the identifier from the metadata, so it has to be there before
    // the preset is loaded.
    FakeVexaAmp::iconsOnDisk["AMP-9"] = "data:image/png;base64,NINE";
    const std::string file = presetPath("custom.Preset");
    // The attribute names no registered amplifier; the payload still decides what the block
    // becomes.
    writeFile(file, wrap(element("not-registered", payload)));
    ASSERT_TRUE(rig.path->loadPreset(file)) << "a custom amplifier counts as the amplifier";
    FakeVexaAmp* amp = rig.ampAt(0, 0);
    ASSERT_NE(amp, nullptr) << "made from the first registered custom amplifier";
    EXPECT_EQ(amp->modelData.getStr("ampId"), "AMP-9");
    EXPECT_FLOAT_EQ(amp->modelData.getFloat("gain"), 0.8f);
    EXPECT_FLOAT_EQ(amp->panelData.getFloat("knob"), 0.9f);
    EXPECT_EQ(amp->modelData.getStr("ampName"), "Nine");
    EXPECT_EQ(amp->panelData.getStr("iconImage"), "data:image/png;base64,NINE");

    // An identifier that would leave the amplifiers' folder is refused with its metadata.
    clearLog();
    const std::string unsafe = R"({"ampData": {"ampId": "../../x"}, "metaData": {"id": "../../x"}})";
    writeFile(file, wrap(element("AMP-1", unsafe)));
    ASSERT_TRUE(rig.path->loadPreset(file));
    amp = rig.ampAt(0, 0);
    ASSERT_NE(amp, nullptr);
    EXPECT_TRUE(logged("refused custom model id"));
    EXPECT_EQ(amp->modelData.getStr("ampId"), "");
    // Two outcomes are accepted, no metadata at all or metadata with another identifier, as long
    // as the refused one was not stored.
    EXPECT_TRUE(amp->cachedMeta.isNull() || amp->cachedMeta["id"].asString() != "../../x");
    EXPECT_EQ(amp->panelData.getStr("iconImage"), "data:image/png;base64,RENDERED");

    // The amplifier is still made from its ampId attribute, so the block is AMP-1 without any data
    // from the payload.
    writeFile(file, wrap(element("AMP-1", "not json")));
    ASSERT_TRUE(rig.path->loadPreset(file)) << "a payload that does not parse changes nothing";
    EXPECT_EQ(rig.layout(), "AMP-1");
}
