/*
 * Tests how the browse path replaces its items on a read and what it falls back to when a document
 * offers none. A read leaves at least one item, so the path is empty only before the first one.
 * The cases compare item contents, the order of add and remove events, and the log messages for an
 * empty path.
 */
#include "AppModelFixture.h"

#include "appmodel/BrowseItemModel.h"
#include "appmodel/BrowsePathModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa::test
{
namespace
{
using BrowsePathModelTest = AppModelFixture;

// Initialises the path on construction, so a test can start each case with a fresh, empty one.
struct Path
{
    Path() { path.init(); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> list;
        for (int i = 0; i < path.length(); ++i)
            list.push_back(path.item(i)->getStr("name"));
        return list;
    }
    BrowsePathModel path;
};

TEST_F(BrowsePathModelTest, AReadWithoutItemsLeavesOneDefaultItem)
{
    for (const char* text : {R"({"items": []})", "{}", "null", R"({"items": 3})", "[1]"})
    {
        Path p;
        // Two items are read first, so ending with one shows that the old items were dropped and
        // not kept beside the default.
        p.path.deserializeJson(parsed(R"({"items": [{"name": "a"}, {"name": "b"}]})"));
        p.path.deserializeJson(parsed(text));
        ASSERT_EQ(p.path.length(), 1) << text;
        const Json::Value item = p.path.item(0)->serializeToJson();
        EXPECT_EQ(item, parsed(R"({"name": "root", "type": "FACTORY", "ampId": ""})")) << text;
        EXPECT_TRUE(logged("BrowsePath: No BrowseItem, add default one")) << text;
    }
}

TEST_F(BrowsePathModelTest, AReadReplacesEveryItemInOrder)
{
    Path p;
    std::vector<std::string> events;
    for (const char* event : {"add", "remove"})
        p.path.on(event, this,
                  [&](std::string name, void*, const CVPropertyMap&) { events.push_back(name); });
    p.path.deserializeJson(parsed(R"({"items": [{"name": "x"}, {"name": "y"}, {"name": "z"}]})"));
    // The old three items are removed before the new two are added, as the event list shows.
    // Numeric ids turn into text, 42 to "42" and 1.5 to "1.500000" with six decimals, and the
    // unknown member "other" is not written back.
    p.path.deserializeJson(parsed(R"({"items": [{"name": "amps", "type": "USER", "ampId": 42, "other": 1},
                                                {"name": "lead", "ampId": 1.5}]})"));
    EXPECT_EQ(p.names(), (std::vector<std::string>{"amps", "lead"}));
    EXPECT_EQ(events,
              (std::vector<std::string>{"add", "add", "add", "remove", "remove", "remove", "add", "add"}));
    EXPECT_EQ(p.path.item(0)->getStr("ampId"), "42") << "a number as its decimal text";
    EXPECT_EQ(p.path.item(0)->getStr("type"), "USER");
    EXPECT_EQ(p.path.item(1)->getStr("type"), "FACTORY") << "a missing member keeps the default";
    EXPECT_EQ(p.path.item(1)->getStr("ampId"), "1.500000");
    EXPECT_EQ(p.path.serializeToJson()["items"][0],
              parsed(R"({"name": "amps", "type": "USER", "ampId": "42"})"));
}

TEST_F(BrowsePathModelTest, AnItemOutsideThePathIsNull)
{
    Path p;
    EXPECT_EQ(p.path.item(0), nullptr);
    p.path.deserializeJson(parsed("{}"));
    EXPECT_NE(p.path.item(0), nullptr);
    // The first index past the end, a negative one and a very large one.
    for (int index : {1, -1, 1 << 30})
        EXPECT_EQ(p.path.item(index), nullptr) << index;
}

TEST_F(BrowsePathModelTest, AnEmptyPathIsWrittenAndReported)
{
    Path p;
    EXPECT_EQ(p.path.description(), "BrowsePathModel");
    // Writing does not add the default item as a read does; it gives an empty list and logs a
    // message.
    EXPECT_EQ(p.path.serializeToJson(), parsed(R"({"items": []})"));
    EXPECT_TRUE(logged("BrowsePath: No BrowseItem!!"));
    BrowseItemModel item;
    item.init();
    EXPECT_EQ(item.description(), "BrowseItemModel");
}
} // namespace
} // namespace vexa::test
