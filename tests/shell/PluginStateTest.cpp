/*
 * Checks the text in which the plugin's state is saved and how it is read back. Writing gives a
 * JSON object followed by one zero byte; reading gives a set of optional changes, where an empty
 * one means the current value stays. Text that is not a JSON object gives no changes at all, while
 * a member of the wrong type is skipped alone.
 */
#include "shell/PluginState.h"

#include "model/JsonInput.h"

#include <gtest/gtest.h>

namespace
{
// Drops the last character before parsing, because written text ends in a zero byte that is not
// part of the JSON.
Json::Value parsed(const std::string& text)
{
    Json::Value json;
    EXPECT_TRUE(JsonInput::parseObject(text.substr(0, text.size() - 1), json, "test"));
    return json;
}

std::optional<PluginState::Changes> readText(const std::string& text)
{
    return PluginState::read(text.data(), text.size());
}
} // namespace

TEST(PluginState, WrittenMembers)
{
    // Status 0 is stereo and writes no channel; 1 and 2 are mono and write the status as the
    // channel. The tempo is stored only where it differs from the host's: 90 against 120 is
    // written, 120 against 120 is not.
    const struct
    {
        int status;
        double bpm, dawBpm;
        bool mono;
        int channel; // 0: no member
        bool storesBpm;
    } cases[] = {
        {0, 120.0, 120.0, false, 0, false},
        {2, 120.0, 120.0, true, 2, false},
        {1, 90.0, 120.0, true, 1, true},
    };
    for (const auto& c : cases)
    {
        PluginState::Values values;
        values.monoStereoStatus = c.status;
        values.bpm = c.bpm;
        values.dawBpm = c.dawBpm;
        values.tunerA4 = 442.0;
        const std::string text = PluginState::write(values);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\0');
        // The first zero byte must be the last character, so none may occur inside the JSON.
        EXPECT_EQ(text.find('\0'), text.size() - 1);
        const Json::Value json = parsed(text);
        EXPECT_EQ(json["MonoStereo"].asBool(), c.mono) << c.status;
        EXPECT_EQ(json.isMember("MonoChannel"), c.channel != 0);
        if (c.channel != 0)
        {
            EXPECT_EQ(json["MonoChannel"].asInt(), c.channel);
        }
        EXPECT_EQ(json.isMember("bpm"), c.storesBpm);
        EXPECT_DOUBLE_EQ(json["tunerA4"].asDouble(), 442.0);
        EXPECT_TRUE(json["appModel"].isObject());
    }
}

TEST(PluginState, MonoStatusRead)
{
    // With mono on, a missing or null channel means 1, but a channel that is present and not
    // valid, such as 3 or the text "2", falls back to stereo. A MonoStereo that is not a boolean,
    // or is absent, leaves the status unchanged.
    const struct
    {
        const char* text;
        std::optional<int> status;
    } cases[] = {
        {R"({"MonoStereo": true})", 1},
        {R"({"MonoStereo": true, "MonoChannel": null})", 1},
        {R"({"MonoStereo": true, "MonoChannel": 2})", 2},
        {R"({"MonoStereo": true, "MonoChannel": 3})", 0},
        {R"({"MonoStereo": true, "MonoChannel": "2"})", 0},
        {R"({"MonoStereo": false, "MonoChannel": 2})", 0},
        {R"({"MonoStereo": "yes"})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& c : cases)
    {
        const auto changes = readText(c.text);
        ASSERT_TRUE(changes) << c.text;
        EXPECT_EQ(changes->monoStereoStatus, c.status) << c.text;
    }
}

TEST(PluginState, TextThatIsNoStateChangesNothing)
{
    // The last text begins with a zero byte, so its length of 17 is given; otherwise the string
    // would end before its first character. The valid JSON behind that byte must not be read.
    for (const std::string& text : {std::string("not json"), std::string("[1, 2]"), std::string(""),
                                    std::string("\0{\"tunerA4\": 430}", 17)})
        EXPECT_FALSE(readText(text)) << text;
    EXPECT_FALSE(PluginState::read(nullptr, 10));
}

TEST(PluginState, WrongMemberTypesAreSkipped)
{
    const auto changes =
        readText(R"({"tunerA4": "440", "bpm": [1], "appModel": 3, "MonoStereo": {}, "MonoChannel": 1})");
    ASSERT_TRUE(changes);
    EXPECT_FALSE(changes->tunerA4);
    EXPECT_FALSE(changes->bpm);
    EXPECT_FALSE(changes->appModel);
    EXPECT_FALSE(changes->monoStereoStatus);
}

TEST(PluginState, WrittenStateReadsBack)
{
    PluginState::Values values;
    values.appModel["bottomBar"]["inputLevel"] = 3;
    values.tunerA4 = 435.5;
    // Must differ from dawBpm, or the tempo would not be written and could not come back.
    values.bpm = 97.0;
    values.dawBpm = 120.0;
    values.monoStereoStatus = 2;
    const std::string text = PluginState::write(values);
    const auto changes = readText(text);
    ASSERT_TRUE(changes);
    // 435.5 has an exact float value, so plain equality holds after the trip through text.
    EXPECT_EQ(changes->tunerA4, 435.5f);
    EXPECT_EQ(changes->bpm, 97.0);
    EXPECT_EQ(changes->monoStereoStatus, 2);
    ASSERT_TRUE(changes->appModel);
    EXPECT_EQ((*changes->appModel)["bottomBar"]["inputLevel"].asInt(), 3);
}
