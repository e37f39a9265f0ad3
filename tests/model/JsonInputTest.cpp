#include "model/JsonInput.h"
#include "LogCapture.h"

#include "NestedText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
bool loggedOnce(const std::string& fragment)
{
    const auto lines = LogCapture::instance().take();
    return lines.size() == 1 && lines[0].find(fragment) != std::string::npos;
}
} // namespace

TEST(JsonInput, TextThatCannotBeReadIsRefusedWithAReason)
{
    const struct
    {
        std::string text, logged;
    } cases[] = {
        {"not json", "[ERROR] test input: not read, the JSON is invalid: * Line 1, Column 1"},
        {"", "the JSON is invalid"},
        {"{\"a\": 1", "the JSON is invalid"},
        {"{\"a\": NaN}", "the JSON is invalid"},
        {nested(JsonInput::kMaxDepth + 1, "[", "]"), "Exceeded stackLimit"},
        {nested(100000, "[", "]"), "Exceeded stackLimit"},
        {nested(2000, "{\"a\":", "}"), "Exceeded stackLimit"},
    };
    for (const auto& c : cases)
    {
        LogCapture::instance().take();
        Json::Value out(5);
        EXPECT_FALSE(JsonInput::parse(c.text, out, "test input")) << c.text.substr(0, 20);
        EXPECT_TRUE(out.isNull());
        EXPECT_TRUE(loggedOnce(c.logged)) << c.logged;
    }
}

TEST(JsonInput, ObjectsCommentsAndModestNestingAreRead)
{
    Json::Value out;
    ASSERT_TRUE(JsonInput::parseObject("// comment\n{\"a\": [1, 2] /* here */}", out, "test input"));
    EXPECT_EQ(out["a"][1].asInt(), 2);
    ASSERT_TRUE(JsonInput::parse(nested(JsonInput::kMaxDepth - 1, "[", "]"), out, "test input"));
    EXPECT_TRUE(out.isArray());
    ASSERT_TRUE(JsonInput::parseObject("{\"caf\xE9\": \"/\x80\"}", out, "test input"));
    EXPECT_EQ(out["caf\xEF\xBF\xBD"].asString(), "/\xEF\xBF\xBD") << "names and strings are valid text";

    LogCapture::instance().take();
    for (const char* text : {"[1]", "3", "\"x\"", "null"})
    {
        EXPECT_FALSE(JsonInput::parseObject(text, out, "test input")) << text;
        EXPECT_TRUE(out.isNull());
        EXPECT_TRUE(loggedOnce("[ERROR] test input: not read, the JSON is ")) << text;
    }
}

TEST(JsonInput, MembersOfAnythingNeverThrow)
{
    Json::Value object;
    object["a"] = 1;
    EXPECT_EQ(JsonInput::member(object, "a").asInt(), 1);
    EXPECT_EQ(JsonInput::member(object, std::string("a")).asInt(), 1);
    EXPECT_TRUE(JsonInput::member(object, "b").isNull());
    for (const Json::Value& other :
         {Json::Value(3), Json::Value("a"), Json::Value(Json::arrayValue), Json::Value()})
    {
        EXPECT_TRUE(JsonInput::member(other, "a").isNull());
        EXPECT_TRUE(JsonInput::member(JsonInput::member(other, "a"), "b").isNull());
    }
    EXPECT_EQ(JsonInput::text(Json::Value("s")), "s");
    EXPECT_EQ(JsonInput::text(Json::Value(7)), "7");
    EXPECT_EQ(JsonInput::text(Json::Value(true)), "true");
    EXPECT_EQ(JsonInput::text(Json::Value(Json::objectValue)), "");
    EXPECT_EQ(JsonInput::text(Json::Value()), "");
}

TEST(JsonInput, ConversionsCheckTypeAndRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        Json::Value value;
        bool asFloat, asInt, asUInt, asBool;
    } cases[] = {
        {Json::Value(), true, true, true, true}, // null reads as 0 or false
        {Json::Value(true), true, true, true, true},
        {Json::Value(-3), true, true, false, true},
        {Json::Value(2.5), true, true, true, true},
        {Json::Value(4294967295u), true, false, true, true},
        {Json::Value(1e300), false, false, false, true},
        {Json::Value(-1e39), false, false, false, true},
        {Json::Value(inf), false, false, false, true},
        {Json::Value(Json::Int64(1) << 40), true, false, false, true},
        {Json::Value("1"), false, false, false, false},
        {Json::Value(Json::arrayValue), false, false, false, false},
        {Json::Value(Json::objectValue), false, false, false, false},
    };
    for (const auto& c : cases)
    {
        float f = 9.0f;
        int i = 9;
        unsigned int u = 9;
        bool b = false;
        EXPECT_EQ(JsonInput::toFloat(c.value, f), c.asFloat) << c.value;
        EXPECT_EQ(JsonInput::toInt(c.value, i), c.asInt) << c.value;
        EXPECT_EQ(JsonInput::toUInt(c.value, u), c.asUInt) << c.value;
        EXPECT_EQ(JsonInput::toBool(c.value, b), c.asBool) << c.value;
        EXPECT_TRUE(std::isfinite(f));
        // A refused value leaves the target unchanged.
        EXPECT_TRUE(c.asFloat || f == 9.0f) << c.value;
        EXPECT_TRUE(c.asInt || i == 9) << c.value;
        EXPECT_TRUE(c.asUInt || u == 9u) << c.value;
    }
    float f = 0.0f;
    ASSERT_TRUE(JsonInput::toFloat(Json::Value(0.1234567), f));
    EXPECT_EQ(f, 0.1234567f);
    EXPECT_STREQ(JsonInput::typeName(Json::Value("x")), "string");
    EXPECT_STREQ(JsonInput::typeName(Json::Value(Json::arrayValue)), "array");
}
