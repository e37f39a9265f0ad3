/*
 * Tests the value type, the string and map helpers, and the model that keeps named values, fires
 * an event when one is set and converts to and from JSON. A typical model test subscribes the log
 * to some events, sets values or reads JSON, then compares the properties and what was logged.
 * Many expectations rest on the defaults that init() gives the test model: f 0.5, b true, i -3, u
 * 7, s "text", a child whose x is 0, and the name empty without a value. Calling init() again
 * restores these between the rows of a table.
 */
#include "LogCapture.h"
#include "ModelTestModels.h"
#include "model/CVModelHelpers.h"

#include <gtest/gtest.h>

namespace
{
class CVModelTest : public ::testing::Test
{
protected:
    void SetUp() override { model.init(); }

    Json::Value parse(const std::string& text)
    {
        Json::Value json;
        // A failed parse is recorded but does not stop the test, so the text is printed to show
        // which input was bad.
        EXPECT_TRUE(Json::Reader().parse(text, json)) << text;
        return json;
    }

    TestModel model;
    EventLog log;
};
} // namespace

TEST(CVVariant, KindsConversionsAndText)
{
    EXPECT_EQ(__CVValue__(0.25f)->kind(), 0);
    // A string literal converts to bool more readily than to std::string, so without an overload
    // of its own it would end up as kind 2.
    EXPECT_EQ(__CVValue__("a")->kind(), 1);
    EXPECT_EQ(__CVValue__(std::string("a"))->kind(), 1);
    EXPECT_EQ(__CVValue__(false)->kind(), 2);
    EXPECT_EQ(__CVValue__(-1)->kind(), 3);
    EXPECT_EQ(__CVValue__(1u)->kind(), 4);
    EXPECT_EQ(__CVValue__<ChildModel>()->kind(), 5);

    EXPECT_EQ(__CVValue__(1.0f / 3.0f)->description(), "0.333333");
    EXPECT_EQ(__CVValue__(true)->description(), "1");
    EXPECT_EQ(__CVValue__(-12)->description(), "-12");
    // Above 2147483647, so a detour through int would print a negative number.
    EXPECT_EQ(__CVValue__(4000000000u)->description(), "4000000000");
    EXPECT_EQ(__CVValue__<ChildModel>()->description(), "ChildModel");

    // int and unsigned share their bits; other mismatches read as nothing instead of garbage.
    EXPECT_EQ(static_cast<unsigned int>(*__CVValue__(-1)), 0xFFFFFFFFu);
    // In two's complement 0xFFFFFFFE is -2.
    EXPECT_EQ(static_cast<int>(*__CVValue__(0xFFFFFFFEu)), -2);
    EXPECT_EQ(static_cast<CVModel*>(*__CVValue__(5)), nullptr);
    EXPECT_EQ(static_cast<std::string>(*__CVValue__(5)), "");
    // Building a std::string from a null pointer is undefined, so this has to be caught and turned
    // into an empty text.
    EXPECT_EQ(__CVValue__(static_cast<const char*>(nullptr))->description(), "");
}

TEST(CVVariant, OwnsItsModel)
{
    // Reports its own destruction through a flag that lives outside the block, where it can still
    // be read once the model is gone.
    struct Probe : ChildModel
    {
        bool* destroyed;
        explicit Probe(bool* flag) : destroyed(flag) {}
        ~Probe() override { *destroyed = true; }
    };
    bool destroyed = false;
    {
        auto value = __CVValue__(new Probe(&destroyed));
        auto shared = value;
        // One of two owners lets go. The model must live until the second one ends with the block.
        value.reset();
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

TEST(CVModelHelpers, SplitJoinAndMaps)
{
    using V = std::vector<std::string>;
    // Leading and inner empty pieces are kept, while the one after a final separator is dropped.
    // Path lookup depends on this: "i/" is a single piece and is therefore taken as a name.
    EXPECT_EQ(splitOfString("a/b", '/'), (V{"a", "b"}));
    EXPECT_EQ(splitOfString("a//b", '/'), (V{"a", "", "b"}));
    EXPECT_EQ(splitOfString("/a", '/'), (V{"", "a"}));
    EXPECT_EQ(splitOfString("a/", '/'), (V{"a"}));
    EXPECT_EQ(splitOfString("", '/'), V{});
    const V pieces{"a", "b", "c"};
    // The end index is exclusive, so 1 to 3 joins "b" and "c", and 2 to 2 joins nothing. Bounds
    // outside the array are cut to it: -1 to 9 covers the three pieces.
    EXPECT_EQ(stringJoinedByArray(pieces, 1, 3, "/"), "b/c");
    EXPECT_EQ(stringJoinedByArray(pieces, 2, 2, "/"), "");
    EXPECT_EQ(stringJoinedByArray(pieces, -1, 9, ", "), "a, b, c");
    EXPECT_EQ(eventNameOfChangeProperty("gain"), "change:gain");
    // Written as b, a on purpose: the keys come out in name order, not in the order of insertion.
    const CVPropertyMap map{{"b", __CVValue__(1)}, {"a", __CVValue__(2)}};
    EXPECT_EQ(allKeysOfMap(map), (V{"a", "b"}));
    EXPECT_EQ(CVDictionaryGet(map, "a"), map.at("a"));
    // The map is const, so looking for an absent key cannot add it, unlike a plain lookup in a
    // model.
    EXPECT_EQ(CVDictionaryGet(map, "z"), nullptr);
}

TEST_F(CVModelTest, SetFiresChangeEveryTime)
{
    model.onPropertyChange("i", &log, log.callback());
    const auto first = __CVValue__(5);
    model.set("i", first);
    model.set("i", first);
    // Setting the very same value again still fires, so there is no comparison of old and new. The
    // first event carries the default -3 as old value, the second the value that was just set.
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].name, "change:i");
    EXPECT_EQ(log.events[0].observer, &log);
    EXPECT_EQ(static_cast<int>(*log.events[0].args.at("oldValue")), -3);
    EXPECT_EQ(log.events[0].args.at("newValue"), first);
    EXPECT_EQ(log.events[1].args.at("oldValue"), first);
}

TEST_F(CVModelTest, SetOfANewNameInsertsItWithNoOldValue)
{
    // An observer may be registered before the property exists.
    model.on("change:fresh", &log, log.callback());
    model.set("fresh", __CVValue__("v"));
    ASSERT_EQ(log.events.size(), 1u);
    // The argument is present and holds a null pointer; had it been left out, at() would throw.
    EXPECT_EQ(log.events[0].args.at("oldValue"), nullptr);
    EXPECT_EQ(model.getStr("fresh"), "v");
    model.set("a/b", __CVValue__(1)); // set never follows a path
    EXPECT_TRUE(model.hasProperty("a/b"));
}

TEST_F(CVModelTest, SetOfAMapFiresOncePerEntryInNameOrder)
{
    model.on("change:i", &log, log.callback());
    model.on("change:b", &log, log.callback());
    // Given as i, b but fired as b, i, because the map sorts its names.
    model.set(CVPropertyMap{{"i", __CVValue__(1)}, {"b", __CVValue__(false)}});
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].name, "change:b");
    EXPECT_EQ(log.events[1].name, "change:i");
}

TEST_F(CVModelTest, PathLookup)
{
    EXPECT_EQ(model.getInt("child/x"), 0);
    model.get("child")->operator CVModel*()->set("x", __CVValue__(9));
    EXPECT_EQ(model.getInt("child/x"), 9);
    // The path leads to the same shared value as the direct lookup, not to a copy of it.
    EXPECT_EQ(model["child/x"], model.get("child")->operator CVModel*()->get("x"));
    EXPECT_EQ(model.get("i/x"), nullptr); // a step that is not a model
    EXPECT_EQ(model.get("nothing/x"), nullptr);
    EXPECT_TRUE(model.hasProperty("nothing"));
    EXPECT_EQ(model.get(""), nullptr);

    // Has to be asked before the get() below, which adds the name. hasProperty() itself adds
    // nothing.
    EXPECT_FALSE(model.hasProperty("absent"));
    EXPECT_EQ(model.get("absent"), nullptr);
    EXPECT_TRUE(model.hasProperty("absent")); // a plain lookup inserts the name

    model.get("i/"); // one piece: the whole path is the name
    EXPECT_TRUE(model.hasProperty("i/"));

    // Typed reads of a path without a value do not crash.
    EXPECT_EQ(model.getStr("none"), "");
    EXPECT_EQ(model.getFloat("none"), 0.0f);
    EXPECT_FALSE(model.getBool("none"));
    EXPECT_EQ(model.getUInt32("none"), 0u);
}

TEST_F(CVModelTest, InitWithValuesKeepsDefaults)
{
    // Values passed to init() fill gaps only: i keeps its default -3 and the 100 is ignored, while
    // extra is new and is taken.
    model.init({{"i", __CVValue__(100)}, {"extra", __CVValue__(1.5f)}});
    EXPECT_EQ(model.getInt("i"), -3);
    EXPECT_EQ(model.getFloat("extra"), 1.5f);
}

TEST_F(CVModelTest, ObserversAndRemoval)
{
    // Just its address is used, as the identity of a second observer.
    int other = 0;
    model.on("e", &log, log.callback());
    model.on("e", &log, log.callback());
    model.on("e", &other, log.callback());
    model.trigger("e", {});
    EXPECT_EQ(log.events.size(), 3u); // registered twice, called twice
    model.off("e", &log);             // one off removes both
    log.events.clear();
    model.trigger("e", {});
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].observer, &other);

    model.onPropertyChange("s", &other, log.callback());
    // Works across events: it ends both the subscription to "e" and the one to the change of "s".
    model.offAllFrom(&other);
    log.events.clear();
    model.trigger("e", {});
    model.set("s", __CVValue__("x"));
    EXPECT_TRUE(log.events.empty());
    model.off("never", &log); // no list: nothing happens
}

TEST_F(CVModelTest, DispatchWorksOnACopyOfTheList)
{
    int late = 0;
    model.on("e", &log,
             [&](std::string, void*, const CVPropertyMap&)
             {
                 // Logged by hand, so that this function's call counts beside the one from
                 // log.callback().
                 log.events.push_back({"first", nullptr, {}});
                 // This removes the very function that is running. In a walk over the live list it
                 // could be destroyed in the middle of its own call, which is why the dispatch
                 // needs a copy.
                 model.off("e", &log);                 // removes the second pair too...
                 model.on("e", &late, log.callback()); // ...and adds one
             });
    model.on("e", &log, log.callback());
    model.trigger("e", {});
    ASSERT_EQ(log.events.size(), 2u); // the removed pair still ran, the added one did not
    log.events.clear();
    // The list now holds the late observer alone, so the second trigger logs one event.
    model.trigger("e", {});
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].observer, &late);
}

TEST_F(CVModelTest, FireAndObserve)
{
    int other = 0;
    // Registered without firing; its later event shows that the firing reaches earlier observers
    // too.
    model.onPropertyChange("missing", &other, log.callback());
    const auto fallback = __CVValue__(3);
    model.fireAndObserveOnPropertyChange("missing", &log, log.callback(), fallback);
    ASSERT_EQ(log.events.size(), 2u); // every observer, not only the new one
    for (const auto& event : log.events)
    {
        EXPECT_EQ(event.args.at("newValue"), fallback);
        // Nothing has been replaced, so these events carry no old value, in contrast to those
        // fired by set().
        EXPECT_EQ(event.args.count("oldValue"), 0u);
    }
    log.events.clear();
    // Here the property has a value, so -3 is sent and the fallback 3 is ignored.
    model.fireAndObserveOnPropertyChange("i", &log, log.callback(), fallback);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(static_cast<int>(*log.events[0].args.at("newValue")), -3);
}

TEST_F(CVModelTest, JsonIntoProperties)
{
    // Numbers are converted to the kind the property already has: 2 becomes 2.0f, 0 becomes false
    // and 12.0 becomes 12.
    model.deserializeJson(parse(R"({"f": 2, "b": 0, "i": 12.0, "u": 40, "unknown": 1, "empty": 5})"));
    EXPECT_EQ(model.getFloat("f"), 2.0f);
    EXPECT_FALSE(model.getBool("b"));
    EXPECT_EQ(model.getInt("i"), 12);
    EXPECT_EQ(model.getUInt32("u"), 40u);
    EXPECT_FALSE(model.hasProperty("unknown")); // JSON never adds properties
    EXPECT_EQ(model.get("empty"), nullptr);     // a name with no value is skipped
}

TEST_F(CVModelTest, JsonIntoAStringProperty)
{
    // Numbers turn into text, whole ones without decimals and fractions with six. Booleans, null,
    // arrays and objects leave the default "text" in place.
    const struct
    {
        const char* json;
        const char* text;
    } cases[] = {{R"({"s": 5})", "5"},         {R"({"s": -5})", "-5"},        {R"({"s": 0.25})", "0.250000"},
                 {R"({"s": "word"})", "word"}, {R"({"s": true})", "text"},    {R"({"s": null})", "text"},
                 {R"({"s": [1]})", "text"},    {R"({"s": {"a": 1}})", "text"}};
    for (const auto& c : cases)
    {
        // Without fresh defaults, a kept value could be the result of the row before.
        model.init();
        model.deserializeJson(parse(c.json));
        EXPECT_EQ(model.getStr("s"), c.text) << c.json;
    }
}

TEST_F(CVModelTest, JsonBooleansFromTextsAndContainers)
{
    // A text or container is true when it is not empty, whatever it holds, and a number when it is
    // not zero. The first row spells out std::pair because the type of the whole list is deduced
    // from it.
    for (auto [json, value] : {std::pair{R"({"b": "x"})", true},
                               {R"({"b": ""})", false},
                               {R"({"b": []})", false},
                               {R"({"b": [0]})", true},
                               {R"({"b": 2})", true}})
    {
        model.init();
        model.deserializeJson(parse(json));
        EXPECT_EQ(model.getBool("b"), value) << json;
    }
}

TEST_F(CVModelTest, NestedModelKeepsItsIdentity)
{
    // Taken before the reading: pointers to the nested model, and observers registered on it, stay
    // valid only if JSON fills it in place.
    CVModel* child = *model.get("child");
    model.on("change:child", &log, log.callback());
    model.deserializeJson(parse(R"({"child": {"x": 4, "name": "n"}})"));
    EXPECT_EQ(static_cast<CVModel*>(*model.get("child")), child);
    EXPECT_EQ(child->getInt("x"), 4);
    EXPECT_EQ(child->getStr("name"), "n");
    EXPECT_TRUE(log.events.empty()); // the nested model fires its own events
}

TEST_F(CVModelTest, ListedNamesMissingFromJsonReadAsNull)
{
    model.on("change:i", &log, log.callback());
    // Naming the properties makes an absent member count as JSON null. For an int that means 0 and
    // an event, while a string keeps its value.
    model.deserializePropertiesFromJson({"i", "s", "child"}, parse("{}"));
    EXPECT_EQ(model.getInt("i"), 0);
    EXPECT_EQ(log.events.size(), 1u);
    EXPECT_EQ(model.getStr("s"), "text");
}

TEST_F(CVModelTest, JsonOfAnotherTypeOrRangeKeepsThePropertyAndIsLogged)
{
    // Range limits decide many rows: a float ends near 3.4e38, an int spans -2147483648 to
    // 2147483647, and an unsigned int ends at 4294967295. So 3e9 is too large for i, -2147483649
    // misses by one, and 5e9 is too large for u. The text "7" is refused as well, since strings
    // are not parsed into numbers.
    const struct
    {
        const char* json;
        // A part of the message that must appear in the single line logged for the row.
        const char* logged;
    } cases[] = {
        {R"({"f": "x"})", "property f kept: it takes a float, the JSON value is of type string"},
        {R"({"f": [1]})", "of type array"},
        {R"({"f": {"a": 1}})", "of type object"},
        {R"({"f": 1e300})", "property f kept: the JSON number is out of range for a float"},
        {R"({"f": -1e39})", "out of range for a float"},
        {R"({"i": "not a number"})", "property i kept: it takes an int, the JSON value is of type string"},
        {R"({"i": 3e9})", "out of range for an int"},
        {R"({"i": -2147483649})", "out of range for an int"},
        {R"({"i": 9223372036854775807})", "out of range for an int"},
        {R"({"u": -1})", "property u kept: the JSON number is out of range for an unsigned int"},
        {R"({"u": 5e9})", "out of range for an unsigned int"},
        {R"({"u": "7"})", "of type string"},
    };
    for (const auto& c : cases)
    {
        // Also sets b back to true and s to "text". Left at the values of the previous row, they
        // would satisfy the checks below without being read.
        model.init();
        // Throws away lines logged earlier, so that the count of one belongs to this row.
        LogCapture::instance().take();
        // A refused value must not fire either, as observers would take that for a change.
        model.on("change:f", &log, log.callback());
        model.on("change:i", &log, log.callback());
        model.on("change:u", &log, log.callback());
        // Names are read in sorted order: "b" before, "s" after the refused one.
        Json::Value json = parse(c.json);
        json["b"] = false;
        json["s"] = "after";
        model.deserializeJson(json);
        EXPECT_EQ(model.getFloat("f"), 0.5f) << c.json;
        EXPECT_EQ(model.getInt("i"), -3) << c.json;
        EXPECT_EQ(model.getUInt32("u"), 7u) << c.json;
        EXPECT_TRUE(log.events.empty()) << c.json;
        EXPECT_FALSE(model.getBool("b")) << "the properties around it are read";
        EXPECT_EQ(model.getStr("s"), "after");
        const auto lines = LogCapture::instance().take();
        ASSERT_EQ(lines.size(), 1u) << c.json;
        EXPECT_NE(lines[0].find("[ERROR] TestModel: "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        // The next pass subscribes again, and registrations add up.
        model.offAllFrom(&log);
    }
    // Conversions that stay in range still apply.
    model.deserializeJson(parse(R"({"f": 1e-7, "i": -2147483648, "u": 4294967295.0})"));
    EXPECT_EQ(model.getFloat("f"), 1e-7f);
    // The lowest int is itself accepted, as is the highest unsigned int below, which the JSON
    // gives as a real number.
    EXPECT_EQ(model.getInt("i"), -2147483648);
    EXPECT_EQ(model.getUInt32("u"), 4294967295u);
}

TEST_F(CVModelTest, JsonThatIsNoObjectChangesNothing)
{
    model.on("change:i", &log, log.callback());
    // jsoncpp does not allow a member lookup by name on an array, a string or a number, so the
    // kind of the whole document has to be checked first.
    for (const char* text : {"null", "[1, 2]", "\"i\"", "3"})
        model.deserializeJson(parse(text));
    EXPECT_TRUE(log.events.empty());
}

TEST_F(CVModelTest, SerializeByKind)
{
    const Json::Value json = model.serializeToJson();
    EXPECT_EQ(
        Json::FastWriter().write(json),
        "{\"b\":true,\"child\":{\"name\":\"child\",\"x\":0},\"f\":0.5,\"i\":-3,\"s\":\"text\",\"u\":7}\n");
    // The two integer kinds stay apart in JSON, even for a small positive number such as 7.
    EXPECT_TRUE(json["i"].isInt());
    EXPECT_TRUE(json["u"].isUInt());
    // A property without a value is left out, not written as null.
    EXPECT_FALSE(json.isMember("empty"));

    // Writing and reading back restores every value.
    TestModel copy;
    copy.init();
    // Moves i off its default, so that the equal texts below prove that it was read back.
    copy.set("i", __CVValue__(0));
    copy.deserializeJson(json);
    EXPECT_EQ(Json::FastWriter().write(copy.serializeToJson()), Json::FastWriter().write(json));

    // A name without a value gives an empty object, not null. The lookup behind it still adds the
    // name to the model.
    EXPECT_EQ(model.serializeJsonProperties({"notThere"}), Json::Value(Json::objectValue));
    EXPECT_TRUE(model.hasProperty("notThere"));
}
