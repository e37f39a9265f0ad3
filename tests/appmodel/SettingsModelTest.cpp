/*
 * Feeds JSON documents to a settings model and checks that only known settings named with a value
 * change, while the others keep their default or earlier value.
 */
#include "AppModelFixture.h"

#include "appmodel/SettingsModel.h"

#include <gtest/gtest.h>

namespace vexa::test
{
namespace
{
using SettingsModelTest = AppModelFixture;

TEST_F(SettingsModelTest, ADocumentChangesOnlyTheValuesItNames)
{
    SettingsModel settings;
    settings.init();
    EXPECT_EQ(settings.description(), "SettingsModel");
    // Only the first entry takes effect: "Theme" is no known setting, "Knob Gesture" has no value,
    // the next has no name, and 7 is no object.
    settings.deserializeJson(parsed(R"({"Settings": {"items": [{"name": "Latency", "value": "Low"},
        {"name": "Theme", "value": "Dark"}, {"name": "Knob Gesture"}, {"value": "x"}, 7]}})"));
    EXPECT_EQ(settings.getStr("Latency"), "Low");
    EXPECT_EQ(settings.getStr("Input Channel"), "Left Channel");
    EXPECT_EQ(settings.getStr("Knob Gesture"), "Auto Detect");
    EXPECT_FALSE(settings.hasProperty("Theme"));
    settings.deserializeJson(
        parsed(R"({"Settings": {"items": [{"name": "Input Channel", "value": "Right Channel"}]}})"));
    EXPECT_EQ(settings.getStr("Input Channel"), "Right Channel");
    EXPECT_EQ(settings.getStr("Latency"), "Low");
    // Documents of the wrong shape at each level must be passed over without an exception or a
    // reset.
    for (const char* ignored : {"null", "[]", R"({"Settings": 1})", R"({"Settings": {"items": {}}})"})
        settings.deserializeJson(parsed(ignored));
    EXPECT_EQ(settings.getStr("Latency"), "Low");
    EXPECT_TRUE(settings.serializeToJson().isNull());
}
} // namespace
} // namespace vexa::test
