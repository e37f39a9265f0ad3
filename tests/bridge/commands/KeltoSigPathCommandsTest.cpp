/*
 * Drives the KeltoSigPath command handler through the same text commands that its callers send,
 * and checks the replies, the model, the log and the processed sound. The fixture registers a
 * handler wired to the processor's own model; sig() then returns the raw reply text, while
 * runJson() gives it parsed. Most tests put blocks on the path with InsertFx, change something and
 * read the state back with a Get command. Sections and rows address a block, and the dual path has
 * to be switched on before blocks are placed in section 1 or 2. A derived fixture repeats the
 * setup for factory custom amplifiers.
 */
#include "bridge/KeltoSigPathNativeCommandHandler.h"

#include "BridgeTestSupport.h"
#include "LogCapture.h"
#include "ModelTestEnvironment.h"
#include "appmodel/ProjectModel.h"
#include "commands/ProcessorFixture.h"
#include "custom/CustomModelServices.h"
#include "engine/facade/IKeltoSigPath.h"
#include "engine/services/EngineServices.h"
#include "model/ProductHelper.h"
#include "shell/AppProcessorModels.h"
#include "state/KeltoSigPathModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
class KeltoSigPathCommandsTest : public vexa::test::ProcessorFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, since processor and dispatcher are used from
        // here on.
        ProcessorFixture::SetUp();
        auto* models = dynamic_cast<AppProcessorModels*>(processor->modelsForTests());
        ASSERT_NE(models, nullptr);
        model = models->appModel().project()->keltoSigPath();
        ASSERT_NE(model, nullptr);
        auto made = std::make_unique<KeltoSigPathNativeCommandHandler>();
        made->model = model;
        made->editor = &editor;
        made->processor = processor.get();
        // Echoes are recorded in order of arrival, so tests can check both how many were sent and
        // what the latest one held.
        made->hostEcho = [this](int slot, float value) { echoes.emplace_back(slot, value); };
        // The raw address is taken before the move, because made is empty afterwards and the
        // dispatcher holds the handler. Tests may use the pointer but must not delete it.
        handler = made.get();
        dispatcher->registerHandler("KeltoSigPath", std::move(made));
    }

    std::string sig(const std::string& name, const std::string& text = "")
    {
        return run("KeltoSigPath." + name, text);
    }

    // The descriptor is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
    // The reply is dropped: a refused insertion shows up only in the checks that follow.
    void insert(int section, int row, const std::string& descriptor)
    {
        sig("InsertFx", "{\"index\":{\"section\":" + std::to_string(section) + ",\"row\":" +
                            std::to_string(row) + "},\"info\":{\"descriptor\":\"" + descriptor + "\"}}");
    }

    Json::Value parameters(int section, int row)
    {
        return runJson("KeltoSigPath.GetFx", "{\"index\":{\"section\":" + std::to_string(section) +
                                                 ",\"row\":" + std::to_string(row) +
                                                 "}}")["Fx"]["Parameters"];
    }

    double parameter(int section, int row, int id)
    {
        return parameters(section, row)[id]["value"].asDouble();
    }

    KeltoSigPathModel* model = nullptr;
    KeltoSigPathNativeCommandHandler* handler = nullptr;
    std::vector<std::pair<int, float>> echoes;
};

TEST_F(KeltoSigPathCommandsTest, AnEffectIsInsertedListedAndRemoved)
{
    // The raw reply is compared here, so an empty list of active blocks is a quoted empty JSON
    // string followed by a newline.
    EXPECT_EQ(sig("GetActiveBlocks"), "\"\"\n");
    insert(0, 0, "KELTO.Volume");
    EXPECT_EQ(sig("GetActiveBlocks"), "\"KELTO.Volume\"\n");
    const Json::Value fxs = runJson("KeltoSigPath.GetFxs")["TambrelPreset"]["Fxs"];
    ASSERT_EQ(fxs.size(), 1u);
    EXPECT_EQ(fxs[0]["descriptor"].asString(), "KELTO.Volume");
    sig("DeactiveFx", "{\"index\":{\"section\":0,\"row\":0}}");
    // Switching the block off is enough to empty this list; RemoveFx comes only afterwards.
    EXPECT_EQ(sig("GetActiveBlocks"), "\"\"\n");
    sig("RemoveFx", "{\"index\":{\"section\":0,\"row\":0}}");
    EXPECT_EQ(runJson("KeltoSigPath.GetFxs")["TambrelPreset"]["Fxs"].size(), 0u);
}

TEST_F(KeltoSigPathCommandsTest, ParameterIdsAreTextsReadLikeAtoi)
{
    insert(0, 0, "KELTO.EQ10");
    // The cases below address parameter 7, which needs at least eight entries.
    ASSERT_GE(parameters(0, 0).size(), 8u);
    struct Case
    {
        const char* id;
        int parameter; // -1: nothing set
    };
    // Leading digits count and the rest is ignored, so "7a" sets parameter 7, and "x" has no
    // digits and sets parameter 0. The last case is a JSON number rather than a text and must set
    // nothing.
    const Case cases[] = {{"\"7\"", 7}, {"\"7a\"", 7}, {"\"x\"", 0}, {"7", -1}};
    for (const Case& c : cases)
    {
        const Json::Value before = parameters(0, 0);
        // The new value lies in the other half of the range, at least 0.375 away from the old one:
        // 0.5 becomes 0.875 and 0.9 becomes 0.125. A write that had no effect therefore can't
        // pass. The refused case looks at parameter 7, the one a number 7 would hit if it were
        // accepted.
        const double value =
            before[c.parameter < 0 ? 7 : c.parameter]["value"].asDouble() > 0.5 ? 0.125 : 0.875;
        // Earlier log lines are taken out so that the count at the end of the loop belongs to this
        // case.
        LogCapture::instance().take();
        const std::string answer =
            sig("SetFxParameter", std::string("{\"index\":{\"section\":0,\"row\":0},\"id\":") + c.id +
                                      ",\"value\":" + std::to_string(value) + "}");
        // Accepted and refused ids get the same reply, so only the parameters and the log tell
        // them apart.
        EXPECT_EQ(answer, "null\n") << c.id;
        const Json::Value after = parameters(0, 0);
        for (Json::ArrayIndex i = 0; i < after.size(); ++i)
        {
            // With -1 no index matches, so every parameter must keep its old value.
            const double expected =
                static_cast<int>(i) == c.parameter ? value : before[i]["value"].asDouble();
            EXPECT_NEAR(after[i]["value"].asDouble(), expected, 1e-6) << c.id << " parameter " << i;
        }
        EXPECT_EQ(vexa::test::logLinesWith("KeltoSigPath.SetFxParameter"), c.parameter < 0 ? 1 : 0) << c.id;
    }
}

TEST_F(KeltoSigPathCommandsTest, TheVolumeKnobChangesWhatIsHeard)
{
    insert(0, 0, "KELTO.Volume");
    sig("SetFxParameter", "{\"index\":{\"section\":0,\"row\":0},\"id\":\"0\",\"value\":1.0}");
    const float loud = processSine(441.0, 20);
    sig("SetFxParameter", "{\"index\":{\"section\":0,\"row\":0},\"id\":\"0\",\"value\":0.2}");
    const float quiet = processSine(441.0, 20);
    EXPECT_GT(loud, 0.0f);
    // Only a clear drop is required, at least 30 percent, which leaves the exact curve of the knob
    // open.
    EXPECT_LT(quiet, loud * 0.7f);
}

TEST_F(KeltoSigPathCommandsTest, SwitchingABoundBlockTellsTheHost)
{
    insert(0, 0, "KELTO.Volume");
    insert(0, 1, "KELTO.TS9");
    // Only the block in row 0 is bound. The last argument, 5, is the slot number that comes back
    // in the echo.
    ASSERT_TRUE(model->checkAndSetAutomation(0, 0, 32, 5));
    sig("ActiveFx", "{\"index\":{\"section\":0,\"row\":0}}");
    sig("ActiveFx", "{\"index\":{\"section\":0,\"row\":1}}");
    // Two blocks were switched but one echo arrived, as the block in row 1 has no binding.
    ASSERT_EQ(echoes.size(), 1u);
    EXPECT_EQ(echoes[0].first, 5);
    EXPECT_FLOAT_EQ(echoes[0].second, 1.0f);
    sig("DeactiveFx", "{\"index\":{\"section\":0,\"row\":0}}");
    ASSERT_EQ(echoes.size(), 2u);
    EXPECT_FLOAT_EQ(echoes[1].second, 0.0f);
}

TEST_F(KeltoSigPathCommandsTest, BlocksMoveOnlyBetweenTheTwoPaths)
{
    // The dual path splits behind the amplifier, which moves to path A.
    insert(0, 0, "Plexi");
    sig("ToggleDualPath");
    // Gives an empty string for a cell without a block, so that moved and missing blocks can be
    // compared as plain text.
    auto descriptorAt = [this](int section, int row)
    {
        const Json::Value fx =
            runJson("KeltoSigPath.GetFx", "{\"index\":{\"section\":" + std::to_string(section) +
                                              ",\"row\":" + std::to_string(row) + "}}")["Fx"];
        return fx.isObject() ? fx["descriptor"].asString() : std::string();
    };
    ASSERT_EQ(descriptorAt(1, 0), "Plexi");
    insert(1, 1, "KELTO.Volume");
    LogCapture::instance().take();
    // Both addresses lie in section 1, so the move is refused with one log line and the block
    // stays where it was.
    sig("ChangeFxPath", "{\"index1\":{\"section\":1,\"row\":1},\"index2\":{\"section\":1,\"row\":0}}");
    EXPECT_EQ(vexa::test::logLinesWith("wrong ChangeFxPath param"), 1);
    EXPECT_EQ(descriptorAt(1, 1), "KELTO.Volume");
    sig("ChangeFxPath", "{\"index1\":{\"section\":1,\"row\":1},\"index2\":{\"section\":2,\"row\":0}}");
    EXPECT_EQ(descriptorAt(2, 0), "KELTO.Volume");
    // The old cell must be empty, which shows a move and not a copy.
    EXPECT_EQ(descriptorAt(1, 1), "");
}

TEST_F(KeltoSigPathCommandsTest, GlobalSettingsSlots)
{
    const Json::Value settings = runJson("KeltoSigPath.GetGlobalSettings");
    ASSERT_EQ(settings["BypassParams"].size(), 5u);
    for (Json::ArrayIndex i = 0; i < 5; ++i)
        EXPECT_EQ(settings["BypassParams"][i]["index"].asInt(), static_cast<int>(i));
    for (const char* slot : {"4", "-1"})
    {
        sig("SwitchGlobalSettings", std::string("{\"id\":") + slot + "}");
        // The whole settings object is compared, so a refused slot id may not alter any field.
        EXPECT_EQ(runJson("KeltoSigPath.GetGlobalSettings"), settings) << slot;
    }
    sig("SetGlobalEQEnable", "{\"enabled\":\"yes\"}");
    EXPECT_TRUE(runJson("KeltoSigPath.GetGlobalSettings")["EqEnabled"].asBool());
}

TEST_F(KeltoSigPathCommandsTest, TheCatalogueIsReadPlainOrEnciphered)
{
    const std::string file = ProductHelper::pathConcat(ProductHelper::bundlePath(), "HTML/Config/Gear.cfg");
    const std::string saved = ProductHelper::dataWithContentsOfFile(file);
    // The text carries a // comment, so the reader has to accept comments as well as strict JSON.
    const std::string plain = "{ // ours\n \"KELTO.Volume\": {\"Category\": \"Utility\"}}";
    vexa::test::writeFile(file, plain);
    const Json::Value fromPlain = runJson("KeltoSigPath.GetAvailableFxs");
    vexa::test::writeFile(file, vexa::test::encipheredPage(plain));
    const Json::Value fromEnciphered = runJson("KeltoSigPath.GetAvailableFxs");
    vexa::test::writeFile(file, "{broken");
    EXPECT_EQ(sig("GetAvailableFxs"), "null\n");
    // The bundle's own file is put back before the results are compared. The check above must stay
    // an EXPECT: a failing ASSERT would return and leave the broken file in place.
    vexa::test::writeFile(file, saved);
    EXPECT_EQ(fromPlain["KELTO.Volume"]["Category"].asString(), "Utility");
    EXPECT_EQ(fromEnciphered, fromPlain);
}

TEST_F(KeltoSigPathCommandsTest, PanelFilesAreReadOnlyByPlainIdentifiers)
{
    const std::string panels = ProductHelper::pathConcat(ProductHelper::bundlePath(), "HTML/panel");
    vexa::test::writeFile(panels + "/DSP.KELTO.Test.Panel.json", "{\"knobs\": 3}");
    vexa::test::writeFile(panels + "/../DSP.x.Panel.json", "{\"outside\": true}");
    // The argument is a bare JSON string, not an object, and it forms the middle of the file name:
    // KELTO.Test leads to DSP.KELTO.Test.Panel.json.
    EXPECT_EQ(runJson("KeltoSigPath.GetFxPanelData", "\"KELTO.Test\"")["knobs"].asInt(), 3);
    EXPECT_EQ(sig("GetFxPanelData", "\"KELTO.NoPanel\""), "null\n");
    EXPECT_EQ(sig("GetFxPanelData", "\"../x\""), "null\n");
    EXPECT_EQ(sig("GetFxPanelData", ""), "null\n");
}

TEST_F(KeltoSigPathCommandsTest, UnknownCommandsAndTheNotificationWakeUp)
{
    EXPECT_EQ(sig("Nope"), "null\n");
    sig("NotifySigPathUpdate");
    EXPECT_EQ(editor.unblocks, 1);
    // Adding or removing a command in the handler means changing this number too.
    EXPECT_EQ(handler->commands().size(), 40u);
}

TEST_F(KeltoSigPathCommandsTest, TheMixerAndTheChannelChoiceSetWhatEachPathAddsToTheOutput)
{
    insert(0, 0, "Plexi");
    sig("ToggleDualPath");
    // The selected channel stays in force after the call. Channel 0 lets both paths through, 1
    // path A and 2 path B.
    auto peakOf = [this](int channel)
    {
        sig("SelectChannel", "{\"channel\":" + std::to_string(channel) + "}");
        // Long enough for the amplifier and the mixer's gains to settle.
        return processSine(441.0, 100);
    };
    const float both = peakOf(0);
    ASSERT_GT(both, 0.01f);
    // Level 0 is the mixer's floor, about -100 dB.
    sig("SetMixerParams", R"({"id":"3","value":0})");
    // A gain of -100 dB is a factor of 0.00001, so even a full-scale peak of 1 would end up far
    // below this limit.
    EXPECT_LT(peakOf(2), 0.001f) << "path B alone at the floor";
    const float pathA = peakOf(1);
    EXPECT_GT(pathA, 0.01f);
    // both was measured before path B was lowered. If path A alone peaks at 0.2, the two together
    // must have exceeded 0.26.
    EXPECT_GT(both, 1.3f * pathA) << "path B adds at its default level";
    EXPECT_NEAR(peakOf(0), pathA, 0.05f * pathA) << "both paths: only A adds";
    // Now the roles are swapped: id 0 takes path A to the floor and id 3 brings path B back up.
    sig("SetMixerParams", R"({"id":"0","value":0})");
    sig("SetMixerParams", R"({"id":"3","value":0.76})");
    EXPECT_LT(peakOf(1), 0.001f) << "path A alone at the floor";
    EXPECT_GT(peakOf(2), 0.01f);
    sig("SetMixerParams", R"({"id":"7","value":0})");
    // Path A is still at the floor, so this peak comes from path B. Had id 7 been taken for id 3,
    // the output would have dropped to near silence.
    EXPECT_GT(peakOf(0), 0.01f) << "an id past the link changes nothing";
}

// A factory custom amplifier on the path, made through the services the processor installs.
class CustomAmpOnPathTest : public KeltoSigPathCommandsTest
{
protected:
    // Each id serves both as the ampId of the command and as the amplifier's folder name. kIrAmp
    // has a loader with parameter texts, kClean has none.
    static constexpr const char* kClean = "8F2C6A10-3B4D-4E5F-9A01-0000000000A1";
    static constexpr const char* kIrAmp = "8F2C6A10-3B4D-4E5F-9A01-0000000000A2";

    void insertAmp(const std::string& id)
    {
        sig("InsertFx",
            R"({"index":{"section":0,"row":0},"info":{"descriptor":"VexaAmp","ampId":")" + id + "\"}}");
        // Exactly one block may be on the path, so a test that inserts a second amplifier removes
        // the first beforehand. A failure here leaves only this helper, and the calling test runs
        // on.
        ASSERT_EQ(runJson("KeltoSigPath.GetFxs")["TambrelPreset"]["Fxs"].size(), 1u);
    }

    static std::string folderOf(const std::string& id)
    {
        return ProductHelper::pathConcat(ProductHelper::bundlePath(), "HTML/FactoryDefaultAmps/" + id);
    }
};

TEST_F(CustomAmpOnPathTest, TheBackgroundUrlNamesTheAmplifiersOwnImageFile)
{
    insertAmp(kClean);
    const std::string at = R"({"index":{"section":0,"row":0}})";
    const std::string image = folderOf(kClean) + "/background.png";
    // Removing a file that doesn't exist is no error, so the test starts without an image either
    // way.
    std::filesystem::remove(image);
    EXPECT_EQ(runJson("KeltoSigPath.BackgroundImgUrlOfAmp", at), "") << "no image in the folder";
    std::filesystem::copy_file(folderOf(kClean) + "/icon.png", image);
    const Json::Value url = runJson("KeltoSigPath.BackgroundImgUrlOfAmp", at);
    // The copy is deleted before the checks, so a failing one can't leave it in the bundle; the
    // reply is already held in url.
    std::filesystem::remove(image);
    ASSERT_EQ(image.front(), '/');
    EXPECT_EQ(url, "file://" + image);
    EXPECT_EQ(runJson("KeltoSigPath.BackgroundImgUrlOfAmp", R"({"index":{"section":0,"row":3}})"), "")
        << "no amplifier at the address";
}

TEST_F(CustomAmpOnPathTest, TheLoaderParameterTextIsReadWithAnIntegerId)
{
    insertAmp(kIrAmp);
    const Json::Value text =
        runJson("KeltoSigPath.GetAmpCabParameterText", R"({"index":{"section":0,"row":0},"id":0})");
    ASSERT_TRUE(text.isString());
    EXPECT_FALSE(text.asString().empty());
    LogCapture::instance().take();
    // Unlike SetFxParameter, this command wants the id as a number; a text gives null and one log
    // line.
    EXPECT_EQ(sig("GetAmpCabParameterText", R"({"index":{"section":0,"row":0},"id":"0"})"), "null\n")
        << "a text id is a type error";
    EXPECT_EQ(vexa::test::logLinesWith("KeltoSigPath.GetAmpCabParameterText"), 1);
    sig("RemoveFx", R"({"index":{"section":0,"row":0}})");
    insertAmp(kClean);
    // A missing loader is not treated as an error: the reply is an empty text, not null.
    EXPECT_EQ(runJson("KeltoSigPath.GetAmpCabParameterText", R"({"index":{"section":0,"row":0},"id":0})"), "")
        << "an amplifier without a loader";
}
} // namespace
