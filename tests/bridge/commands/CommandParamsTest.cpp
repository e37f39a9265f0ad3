/*
 * Pins how command parameters turn into integers and text, so that page values of an unexpected
 * type have fixed results.
 */
#include "bridge/CommandParams.h"

#include <gtest/gtest.h>

namespace
{
TEST(CommandParams, IdsReadAsAtoiWould)
{
    // Leading spaces and a sign are accepted and reading stops at the first other character, so
    // "7a" gives 7. Values beyond int are clamped, not wrapped.
    const std::pair<Json::Value, int> cases[] = {
        {"7", 7},
        {"7a", 7},
        {"x", 0},
        {"", 0},
        {" -3", -3},
        {"+12", 12},
        {Json::Value(), 0},
        {true, 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(CommandParams::asAtoi(value), expected) << value.toStyledString();
}

TEST(CommandParams, NumbersAndContainersAreNoText)
{
    for (const Json::Value& value :
         {Json::Value(7), Json::Value(0.5), Json::Value(Json::arrayValue), Json::Value(Json::objectValue)})
        EXPECT_THROW(CommandParams::asString(value), Json::LogicError);
    EXPECT_EQ(CommandParams::asString(false), "false");
    EXPECT_EQ(CommandParams::asString(Json::Value()), "");
}
} // namespace
