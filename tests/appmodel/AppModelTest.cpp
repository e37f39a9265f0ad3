/*
 * Tests how the root model writes its tree, reads one back and picks the project's amplifier from
 * the browse path. Most cases feed JSON through deserializeJson() or a file through loadDefault(),
 * then compare the amplifier's id, folder and chain with a reference chain. That reference comes
 * from a separate AmpModel, so computing it leaves the rig's own amplifier alone. Failure cases
 * load a known amplifier first, since "unchanged" can only be shown against a known state.
 */
#include "AppModelFixture.h"

#include "appmodel/BottomBarModel.h"
#include "appmodel/BrowsePathModel.h"
#include "appmodel/ProjectModel.h"
#include "appmodel/SettingsModel.h"
#include "custom/AmpModel.h"
#include "custom/SigPathModel.h"
#include "model/CVCollection.h"
#include "state/KeltoSigPathModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa::test
{
namespace
{
// The shipped default tree names this amplifier, so the loadDefault() tests expect it without
// naming it in a file of their own.
constexpr const char* kClean = "8F2C6A10-3B4D-4E5F-9A01-0000000000A1";
constexpr const char* kCrunch = "8F2C6A10-3B4D-4E5F-9A01-0000000000A2";

using AppModelTest = AppModelFixture;

// The names come back sorted by key, so expected lists must be alphabetical. A value that is not
// an object gives an empty list, which fails a comparison instead of raising a JsonCpp error.
std::vector<std::string> members(const Json::Value& json)
{
    return json.isObject() ? json.getMemberNames() : std::vector<std::string>{};
}

// The chain's block identifiers, in order.
std::vector<std::string> chainOf(const Json::Value& sigPath)
{
    std::vector<std::string> ids;
    for (const Json::Value& block : sigPath["blocks"]["items"])
        ids.push_back(block["id"].asString());
    return ids;
}

// The chain a fresh amplifier model reads from that factory folder.
Json::Value factoryChain(const char* id)
{
    AmpModel amp;
    amp.init();
    amp.loadWithId(id);
    return amp.serializeToJson()["sigPath"];
}

// Builds a path of two items, "root" and then "amps", with the given ids. An empty id stands for
// an item that names no amplifier: ("", kCrunch) leaves the choice to the second item.
std::string browsePathNaming(const char* first, const char* second)
{
    return std::string(R"({"browsePath": {"items": [{"name": "root", "type": "FACTORY", "ampId": ")") +
           first + R"("}, {"name": "amps", "type": "USER", "ampId": ")" + second + R"("}]}})";
}

TEST_F(AppModelTest, TheWrittenTreeHoldsTheBottomBarAndTheSignalPathOnly)
{
    EngineApp rig;
    EXPECT_EQ(rig.app.description(), "Vexa Desktop");
    EXPECT_EQ(rig.app.project()->description(), "Project");
    EXPECT_FALSE(rig.app.getBool("previewing"));
    const Json::Value json = rig.app.serializeToJson();
    EXPECT_EQ(members(json), (std::vector<std::string>{"bottomBar", "project"}));
    EXPECT_EQ(members(json["project"]), std::vector<std::string>{"keltoSigPath"});
    EXPECT_TRUE(json["project"]["keltoSigPath"].isMember("presetData")) << "the facade wrote the path";
    EXPECT_TRUE(json["bottomBar"]["inputLevel"].isMember("level"));
    ASSERT_NE(rig.app.project()->settings(), nullptr);
    ASSERT_NE(rig.app.project()->distortion(), nullptr);
    EXPECT_EQ(rig.app.browsePath()->length(), 0) << "empty until first read";
}

TEST_F(AppModelTest, TheProjectHandsOnWhatItHoldsAndIgnoresTheRest)
{
    EngineApp rig;
    int reads = 0;
    // Counts the reads that reach the signal path. The empty object in the next document still
    // counts as one, while a document without "project" must leave the count at 1.
    rig.app.project()->keltoSigPath()->on("didDeserializeJson", this,
                                          [&](std::string, void*, const CVPropertyMap&) { ++reads; });
    rig.app.deserializeJson(parsed(R"({"project": {"keltoSigPath": {}, "stranger": {"Latency": "Low"},
        "settings": {"Settings": {"items": [{"name": "Latency", "value": "Low"}]}}}})"));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(rig.app.project()->settings()->getStr("Latency"), "Low");
    rig.app.deserializeJson(parsed(R"({"bottomBar": {"inputLevelLock": true}})"));
    EXPECT_EQ(reads, 1) << "a root without a project reads nothing into it";
    EXPECT_EQ(rig.app.browsePath()->length(), 1) << "a missing browse path still reaches the path";
    // The default item that the browse path added has an empty ampId, so no amplifier was loaded.
    EXPECT_TRUE(rig.app.project()->amp()->getStr("ampId").empty());
}

TEST_F(AppModelTest, TheFirstBrowseItemNamingAnAmplifierLoadsIt)
{
    EngineApp rig;
    AmpModel* amp = rig.app.project()->amp();
    std::vector<std::string> icons;
    // Registered before the read, so the icon change made by the load is caught.
    amp->panel()->onPropertyChange("iconImage", this,
                                   [&](std::string, void*, const CVPropertyMap& args)
                                   { icons.push_back(*args.at("newValue")); });
    rig.app.deserializeJson(parsed(browsePathNaming("", kCrunch)));
    EXPECT_EQ(amp->getStr("ampId"), kCrunch);
    EXPECT_EQ(amp->getStr("ampName"), "Vexa Crunch");
    EXPECT_NE(amp->packFolder().find(kCrunch), std::string::npos);
    ASSERT_FALSE(icons.empty());
    // The last icon is compared, because the load may change the property more than once.
    EXPECT_EQ(icons.back(), amp->iconOfAmpWithId(kCrunch));
    // rfind() with position 0 can match at the start only, which makes this a prefix test.
    EXPECT_EQ(icons.back().rfind("data:image/png;base64,", 0), 0u);
    EXPECT_EQ(rig.app.browsePath()->length(), 2);
}

TEST_F(AppModelTest, AnotherAmplifierIdLoadsItsChainSoIdentityAndChainAgree)
{
    EngineApp rig;
    AmpModel* amp = rig.app.project()->amp();
    amp->loadWithId(kClean);
    // If the two factory chains were equal, the comparison after the read could not tell a
    // reloaded chain from the old one.
    ASSERT_NE(chainOf(factoryChain(kClean)), chainOf(factoryChain(kCrunch)));
    // Both items name an amplifier, and the first one wins: Crunch replaces Clean although Clean
    // is already loaded and is named second.
    rig.app.deserializeJson(parsed(browsePathNaming(kCrunch, kClean)));
    EXPECT_EQ(amp->getStr("ampId"), kCrunch);
    EXPECT_EQ(amp->serializeToJson()["sigPath"], factoryChain(kCrunch)) << "the named amplifier's own chain";
    EXPECT_NE(amp->packFolder().find(kCrunch), std::string::npos) << "a save goes to its own folder";
}

TEST_F(AppModelTest, AnAmplifierThatDoesNotLoadLeavesTheProjectAmplifierAsItWas)
{
    EngineApp rig;
    AmpModel* amp = rig.app.project()->amp();
    amp->loadWithId(kClean);
    const Json::Value before = amp->serializeToJson();
    const std::string newer = resources() + "/HTML/FactoryDefaultAmps/" + kCrunch + "/meta.json";
    // Overwrites the metadata in the test's own copy of the resources. Crunch then still exists
    // and has a matching id, but its version "9.0" keeps it from loading.
    putText(newer,
            std::string(R"({"id": ")") + kCrunch + R"(", "displayName": "Vexa Crunch", "version": "9.0"})");
    // Four ways to fail: a folder with the version written above, an id without a folder, and two
    // relative paths in place of an id.
    for (const char* id : {kCrunch, "NO-SUCH-AMP", "..", "../FactoryDefaultAmps"})
    {
        rig.app.deserializeJson(parsed(browsePathNaming(id, "")));
        EXPECT_EQ(amp->getStr("ampId"), kClean) << id;
        EXPECT_EQ(amp->serializeToJson(), before) << id;
        // logged() consumes the lines, so a message from an earlier id cannot pass for this one.
        EXPECT_TRUE(logged("did not load")) << id;
    }
}

TEST_F(AppModelTest, LoadDefaultReadsTheTreeAndLoadsTheFirstItemsAmplifier)
{
    EngineApp rig;
    AmpModel* amp = rig.app.project()->amp();
    // No file at the path: the resources' default.
    EXPECT_TRUE(rig.app.loadDefault(docs() + "/none.json"));
    EXPECT_EQ(amp->getStr("ampId"), kClean);
    EXPECT_EQ(rig.app.browsePath()->length(), 1);
    EXPECT_TRUE(rig.app.bottomBar()->getBool("inputLevelLock"));
    // The copy the documents folder is given at start-up reads the same.
    rig.app.project()->amp()->loadWithId(kCrunch);
    // Crunch was loaded just before, so finding Clean afterwards proves that this read loaded it
    // again.
    EXPECT_TRUE(rig.app.loadDefault(resources() + "/HTML/defaultAppModel.json"));
    EXPECT_EQ(amp->getStr("ampId"), kClean);

    const std::string own = docs() + "/own.json";
    putText(own, std::string("// comments are allowed\n") + browsePathNaming(kCrunch, ""));
    EXPECT_TRUE(rig.app.loadDefault(own));
    EXPECT_EQ(amp->getStr("ampId"), kCrunch);
    // Loaded again even when it is already the project's: back to what its folder holds.
    amp->sigPath()->blocks()->removeAt(0);
    EXPECT_TRUE(rig.app.loadDefault(own));
    // The file names the amplifier already in place. Skipping the load for an equal id would leave
    // the chain one block short and fail here.
    EXPECT_EQ(amp->serializeToJson()["sigPath"], factoryChain(kCrunch));
}

TEST_F(AppModelTest, LoadDefaultRefusesBrokenFilesAndReportsAmplifiersThatDoNotLoad)
{
    EngineApp rig;
    AmpModel* amp = rig.app.project()->amp();
    ASSERT_TRUE(rig.app.loadDefault(""));
    const Json::Value before = rig.app.serializeToJson();
    const std::string broken = docs() + "/broken.json";
    // A truncated document, a root that is an array and an empty file: loadDefault() returns false
    // for these and keeps the amplifier and the one-item path.
    for (const char* text : {"{\"browsePath\": ", "[1, 2]", ""})
    {
        putText(broken, text);
        EXPECT_FALSE(rig.app.loadDefault(broken)) << text;
        EXPECT_EQ(amp->getStr("ampId"), kClean);
        EXPECT_EQ(rig.app.browsePath()->length(), 1);
    }
    EXPECT_EQ(rig.app.serializeToJson()["bottomBar"], before["bottomBar"]);

    // This file is well formed, so the failure comes from the amplifier alone; the result is false
    // and the previous amplifier stays.
    putText(broken, browsePathNaming("NO-SUCH-AMP", ""));
    EXPECT_FALSE(rig.app.loadDefault(broken)) << "a typed load error is a failure";
    EXPECT_EQ(amp->getStr("ampId"), kClean);
}
} // namespace
} // namespace vexa::test
