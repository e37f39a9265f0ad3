// Outside input that cannot be read, through the engine's real entry points: the program keeps
// running, the log says why, and what was stored stays as it was.
#include "FacadeTestSupport.h"

#include "engine/block/IFxCategory.h"
#include "engine/services/GearConfigFile.h"
#include "model/JsonInput.h"

#include "NestedText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

using namespace vexa::test;

namespace
{
// A preset holding one custom amplifier whose Ampdata element carries `payload` as it stands.
std::string presetWithAmpdata(const std::string& payload)
{
    // The payload is pasted in without XML escaping, so a case must not contain a less-than sign
    // or an ampersand, or the preset itself would stop being well-formed.
    return R"(<?xml version="1.0" encoding="UTF-8" ?><TambrelPreset name="t" version="1.2"><Fxs>)"
           R"(<Fx descriptor="VexaAmp" ampId="AMP-1" active="true"><Ampdata>)" +
           payload + "</Ampdata></Fx></Fxs></TambrelPreset>";
}

void writeFile(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // anyone loads it. Binary mode keeps the bytes exactly as given.
    std::ofstream(path, std::ios::binary) << text;
}
} // namespace

TEST(OutsideInput, CustomModelPayloadsThatCannotBeRead)
{
    const std::string deep = "{\"ampData\": " + nested(100000, "[", "]") + "}";
    // The cases fall into two groups. A single bad field, such as a gain of 1e300 (a float ends
    // near 3.4e38) or a refused id, is skipped and the rest applies. JSON that does not parse, or
    // whose root or metaData has the wrong type, is refused whole.
    const struct
    {
        std::string payload;
        const char* logged;
        bool wholeRefused; // else only the offending part
        // The default is 0.5 and a good payload carries 0.8. In the cases with a wrong metaData
        // the gain is a valid 0.8, yet 0.5 is expected: nothing may be applied before the whole
        // payload has been accepted.
        float gain;
    } cases[] = {
        {R"({"ampData": {"gain": "x"}, "metaData": {"id": "AMP-9"}})", "property gain kept: it takes a float",
         false, 0.5f},
        {R"({"ampData": {"gain": 1e300}, "metaData": {"id": "AMP-9"}})", "out of range for a float", false,
         0.5f},
        {R"({"ampData": {"gain": [0.8]}, "metaData": {"id": "AMP-9"}})", "of type array", false, 0.5f},
        {"{\"ampData\": {\"gain\": 0.8}, \"metaData\": {\"id\": \"/\x80\"}}",
         "refused custom model id \"/\xEF\xBF\xBD\"", false, 0.8f},
        {deep, "custom model data in the preset: not read, the JSON is invalid", true, 0.5f},
        {nested(3000, "{\"ampData\": ", "}"), "Exceeded stackLimit", true, 0.5f},
        {R"({"ampData": {"gain": 0.8}, "metaData": "AMP-9"})", "its metaData is a JSON string, not an object",
         true, 0.5f},
        {R"({"ampData": {"gain": 0.8}, "metaData": ["AMP-9"]})", "its metaData is a JSON array", true, 0.5f},
        {R"({"ampData": {"gain": 0.8}, "metaData": 5})", "its metaData is a JSON integer", true, 0.5f},
        {R"(["ampData"])", "custom model data in the preset: not read, the JSON is array, not an object",
         true, 0.5f},
    };
    const std::string file = presetPath("outside.Preset");
    // What a new amplifier block holds when its preset carries no payload.
    Json::Value freshModel, freshPanel;
    {
        // The reference comes from a real load with an empty Ampdata, so anything that loading
        // itself sets is present on both sides of the later comparison.
        FacadeRig rig;
        writeFile(file, presetWithAmpdata(""));
        ASSERT_TRUE(rig.path->loadPreset(file));
        ASSERT_NE(rig.ampAt(0, 0), nullptr);
        freshModel = rig.ampAt(0, 0)->modelData.serializeToJson();
        freshPanel = rig.ampAt(0, 0)->panelData.serializeToJson();
    }
    for (const auto& c : cases)
    {
        FacadeRig rig; // a new rig makes a new amplifier block, with its defaults
        writeFile(file, presetWithAmpdata(c.payload));
        clearLog();
        // The load succeeds in every case: a bad payload costs the amplifier its custom data, not
        // the user the preset.
        ASSERT_TRUE(rig.path->loadPreset(file)) << c.logged;
        EXPECT_TRUE(logged(c.logged)) << c.logged;
        FakeVexaAmp* amp = rig.ampAt(0, 0);
        ASSERT_NE(amp, nullptr) << c.logged;
        EXPECT_FLOAT_EQ(amp->modelData.getFloat("gain"), c.gain) << c.logged;
        if (c.wholeRefused)
        {
            // Comparing the entire model and panel, not just the gain, catches a payload that was
            // applied in part before it was refused.
            EXPECT_EQ(amp->modelData.serializeToJson(), freshModel) << c.logged;
            EXPECT_EQ(amp->panelData.serializeToJson(), freshPanel) << c.logged;
            EXPECT_TRUE(amp->cachedMeta.isNull()) << "setMetaData was not called";
        }
        else
            EXPECT_FALSE(amp->panelData.getStr("iconImage").empty()) << "the rest of the payload applies";
    }

    // Bytes that are not UTF-8 arrive as text.
    FacadeRig rig;
    // In UTF-8, C3 and E9 each announce further bytes, but a closing quote follows. Each stray
    // byte must become one U+FFFD (EF BF BD) without swallowing the quote, or the JSON string
    // would never end.
    writeFile(file, presetWithAmpdata("{\"metaData\": {\"id\": \"AMP\xC3\", \"displayName\": \"Caf\xE9\"}}"));
    ASSERT_TRUE(rig.path->loadPreset(file));
    ASSERT_NE(rig.ampAt(0, 0), nullptr);
    EXPECT_EQ(rig.ampAt(0, 0)->modelData.getStr("ampId"), "AMP\xEF\xBF\xBD");
    EXPECT_EQ(rig.ampAt(0, 0)->modelData.getStr("ampName"), "Caf\xEF\xBF\xBD");
}

TEST(OutsideInput, AProgramWithAGearConfigurationItCannotReadStartsWithTheBuiltInDescriptors)
{
    // The faults move inwards: no file, text that does not parse, a root that is not an object,
    // then entries without a usable Category. A number, an empty string or an array that merely
    // contains the word "Category" all count as having none.
    const struct
    {
        std::string text;
        const char* logged;
    } cases[] = {
        {"", "[ERROR] gear configuration Gear.cfg: missing, unreadable or empty"},
        {"not json", "[ERROR] gear configuration Gear.cfg: not read, the JSON is invalid"},
        {"{\"KELTO.Volume\": " + nested(1001, "[", "]") + "}", "Exceeded stackLimit"},
        {nested(5000, "{\"a\":", "}"), "Exceeded stackLimit"},
        {R"(["KELTO.Volume", "Utility"])", "the JSON is array, not an object"},
        {R"({"KELTO.Volume": 5})", "gear configuration entry KELTO.Volume has no Category"},
        {R"({"KELTO.Volume": {"Category": 7, "StoreCategory": ["Amp"]}})",
         "entry KELTO.Volume has no Category"},
        {R"({"KELTO.Volume": ["Category", "Utility"]})", "entry KELTO.Volume has no Category"},
        {"{\"KELTO.Volume!\xC3\": {\"Category\": \"\"}}", "entry KELTO.Volume!\xEF\xBF\xBD has no Category"},
    };
    for (const auto& c : cases)
        for (const bool enciphering : {false, true})
        {
            // Each text is tried both plain and enciphered, and both forms must lead to the same
            // log message and the same fallback.
            const std::string bytes = enciphering ? enciphered(c.text) : c.text;
            if (bytes.empty())
                removeResource("HTML/Config/Gear.cfg");
            else
                writeResource("HTML/Config/Gear.cfg", bytes);
            // The log has to be cleared before the rig is built, because the configuration is
            // read, and its errors logged, during construction.
            clearLog();
            FacadeRig rig;
            EXPECT_TRUE(logged(c.logged)) << c.logged << (enciphering ? " (enciphered)" : "");
            FxDescriptorManager* manager = rig.model().getDescriptorManager();
            IFxDescriptor* volume = manager->getFxProvider("KELTO.Volume");
            ASSERT_NE(volume, nullptr) << "the registry's descriptors are there";
            EXPECT_EQ(volume->category(), nullptr);
            EXPECT_TRUE(manager->categoryMap().empty()) << c.logged;
            EXPECT_TRUE(GearConfigFile::ampIdentifiers(GearConfigFile::readText()).empty());
            EXPECT_NE(rig.add(0, 0, "KELTO.Volume"), nullptr) << "the path works";
        }
    // The resource outlives the rigs, so it is removed here to keep the last broken configuration
    // from reaching later tests.
    removeResource("HTML/Config/Gear.cfg");
}

TEST(OutsideInput, StoredGlobalSettingsOfAnotherTypeOrRangeAreKept)
{
    FacadeRig rig;
    Json::Value base = rig.path->getAllGloableSettings();
    // Slot 1 is selected so that its stored value is also the one the model's equaliser uses,
    // which lets getEQParameter check the edits below.
    base["Selected"] = 1;
    base["GlobalParams"][1]["EqParams"][0]["value"] = 0.25;
    ASSERT_TRUE(rig.path->setAllGloableSettings(base));
    // Read back after storing, so that later comparisons use the settings in the form the facade
    // itself reports.
    base = rig.path->getAllGloableSettings();
    using Edit = std::function<void(Json::Value&)>;
    const double inf = std::numeric_limits<double>::infinity();
    // Each edit spoils one field of a fresh copy of the settings. 1e300 is finite as a double but
    // not as a float, so it is refused just like minus infinity.
    const struct
    {
        Edit edit;
        const char* logged;
    } cases[] = {
        {[](Json::Value& s) { s["GlobalParams"][1]["EqParams"][0]["value"] = "x"; },
         "slot 1 equaliser value 0 kept: a JSON string"},
        {[](Json::Value& s) { s["GlobalParams"][1]["EqParams"][0]["value"] = 1e300; },
         "slot 1 equaliser value 0 kept: a JSON real that is not a finite number"},
        {[inf](Json::Value& s) { s["GlobalParams"][1]["EqParams"][0]["value"] = -inf; }, "value 0 kept"},
        {[](Json::Value& s) { s["GlobalParams"][1]["EqParams"][0]["value"] = Json::Value(Json::arrayValue); },
         "a JSON array"},
        {[](Json::Value& s) { s["GlobalParams"][1]["EqParams"] = "flat"; },
         "slot 1 EqParams ignored: a JSON string, not an array"},
        {[](Json::Value& s) { s["GlobalParams"][1]["EqEnabled"] = "yes"; },
         "slot 1 EqEnabled kept: the JSON value is of type string"},
        {[](Json::Value& s)
         { s["GlobalParams"][1]["BypassParams"][2]["active"] = Json::Value(Json::objectValue); },
         "slot 1 vexa.poweramp kept: the JSON value is of type object"},
        {[](Json::Value& s) { s["GlobalParams"][1]["BypassParams"] = 5; }, "slot 1 BypassParams ignored"},
    };
    for (const auto& c : cases)
    {
        Json::Value stored = base;
        c.edit(stored);
        clearLog();
        // One bad field does not fail the call: it keeps its stored value and the result is still
        // true. Only a Selected of the wrong type, tested after the loop, makes the call return
        // false.
        EXPECT_TRUE(rig.path->setAllGloableSettings(stored)) << c.logged;
        EXPECT_TRUE(logged(c.logged)) << c.logged;
        EXPECT_EQ(rig.path->getAllGloableSettings(), base) << c.logged;
        EXPECT_EQ(rig.model().getEQParameter(0), 0.25f);
    }
    Json::Value stored = base;
    // The text "1" is not converted to the number 1; without a slot number the whole document is
    // refused.
    stored["Selected"] = "1";
    clearLog();
    EXPECT_FALSE(rig.path->setAllGloableSettings(stored));
    EXPECT_TRUE(logged("Selected is a JSON string, not a slot number"));

    for (float value : {std::nanf(""), -std::numeric_limits<float>::infinity()})
    {
        clearLog();
        EXPECT_FALSE(rig.path->setGlobalEqParam(0, value)) << value;
        EXPECT_TRUE(logged("global equaliser: parameter 0 refused")) << value;
        EXPECT_EQ(rig.model().getEQParameter(0), 0.25f);
    }
    // Covers the refused Selected and the refused equaliser values together: none of them may have
    // altered any stored setting.
    EXPECT_EQ(rig.path->getAllGloableSettings(), base);
}

TEST(OutsideInput, APresetPathWithALatin1ByteIsLoggedAndLoads)
{
    FacadeRig rig;
    const std::string missing = presetPath("caf\xE9-missing.Preset");
    clearLog();
    EXPECT_FALSE(rig.path->loadPreset(missing));
    // The path is logged with its raw E9 byte, unlike the JSON text above, where such a byte turns
    // into U+FFFD.
    EXPECT_TRUE(logged("caf\xE9-missing.Preset")) << "the log says which file";

    const std::string file = presetPath("caf\xE9.Preset");
    writeFile(file, R"(<?xml version="1.0" encoding="UTF-8" ?><TambrelPreset name="t" version="1.2"><Fxs>)"
                    R"(<Fx descriptor="KELTO.EQ6" active="true"/></Fxs></TambrelPreset>)");
    EXPECT_TRUE(rig.path->loadPreset(file));
    // The layout shows that the block was really read from the file, not just that the load
    // reported success.
    EXPECT_EQ(rig.layout(), "EQ6");
}
