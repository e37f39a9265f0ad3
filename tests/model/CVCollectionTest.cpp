/*
 * Tests an ordered list of shared values that reports its changes as events and converts to and
 * from JSON. The fixture subscribes one log to the four events; a test changes the list, then
 * compares the x values of its models, the logged events or both. Filling the list logs events as
 * well, so tests either clear the log after the setup or count those events in. Reading JSON goes
 * through an item factory that turns an element into a model, and the last test shows how an
 * owning model lends its factory to the list for the time of reading.
 */
#include "ModelTestModels.h"

#include <gtest/gtest.h>

namespace
{
// Makes a ChildModel for every element except those marked {"skip": true}.
struct ChildFactory : CVCollection::ItemFactory
{
    CVModel* operator()(const Json::Value& element) override
    {
        // Null tells the list to leave the element out.
        if (element.isMember("skip"))
            return nullptr;
        auto* child = new ChildModel();
        // Reading JSON adds no properties to a model, so x has to exist before the element is read
        // into it.
        child->init();
        return child;
    }
};

class CVCollectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list.init();
        // One log for the four events keeps their order across the different kinds.
        for (const char* name : {"add", "remove", "exchange", "reset"})
            list.on(name, &log, log.callback());
    }

    std::shared_ptr<CVVariant> child(int x)
    {
        auto value = __CVValue__<ChildModel>();
        // The variant lends its model as a plain pointer and goes on owning it.
        static_cast<CVModel*>(*value)->set("x", __CVValue__(x));
        return value;
    }

    // For lists of models only: an item of another kind converts to a null model pointer, on which
    // getInt must not be called.
    std::vector<int> xs()
    {
        std::vector<int> values;
        for (const auto& item : list.toArray())
            values.push_back(static_cast<CVModel*>(*item)->getInt("x"));
        return values;
    }

    // at() throws when the event has no such argument, so a missing one cannot pass for 0.
    static int indexArg(const EventLog::Event& event, const char* name) { return *event.args.at(name); }

    CVCollection list;
    EventLog log;
};
} // namespace

TEST_F(CVCollectionTest, AddAppendsOrInsertsAndFires)
{
    // Kept in variables because the list compares items by pointer: a second child(3) would be
    // another item.
    const auto a = child(1), b = child(2), c = child(3), d = child(4);
    list.add(a);
    list.add(b);
    list.add(c);
    // Inserting at 0 moves the others up by one, giving 4, 1, 2, 3.
    list.add(d, 0);
    EXPECT_EQ(xs(), (std::vector<int>{4, 1, 2, 3}));
    ASSERT_EQ(log.events.size(), 4u);
    EXPECT_EQ(log.events[3].name, "add");
    EXPECT_EQ(log.events[3].args.at("item"), d);
    EXPECT_EQ(indexArg(log.events[3], "index"), 0);
    // An append reports the position the item received, here 2 for the third one.
    EXPECT_EQ(indexArg(log.events[2], "index"), 2);

    list.add(b, 0); // already present, at any index: nothing
    EXPECT_EQ(log.events.size(), 4u);
    EXPECT_EQ(list.length(), 4);
    EXPECT_EQ(list.indexOf(c), 3);
    EXPECT_EQ(list.indexOf(child(3)), -1); // identity, not content
    EXPECT_EQ(list.at(1), a);
    EXPECT_EQ(list.objectAtIndexedSubscript(2), b);
}

TEST_F(CVCollectionTest, RemoveFiresWithTheRemovedItem)
{
    const auto c = child(3);
    list.reset({child(1), child(2), c});
    // The reset above was logged too and would upset the counts below.
    log.events.clear();
    int seenX = 0, seenLength = 0;
    // Looks at the list from inside the dispatch: of three items two are left, so the removal
    // comes before the event, while the arguments still give access to the removed item.
    list.on("remove", &seenX,
            [&](std::string, void*, const CVPropertyMap& args)
            {
                seenLength = list.length();
                seenX = static_cast<CVModel*>(*args.at("item"))->getInt("x");
            });
    // A weak pointer, so that the test does not itself keep the item alive.
    std::weak_ptr<CVVariant> removed = list.at(1);
    list.removeAt(1);
    EXPECT_EQ(seenX, 2);      // alive while dispatched
    EXPECT_EQ(seenLength, 2); // observers see the new list
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].name, "remove");
    EXPECT_EQ(log.events[0].args.at("item"), removed.lock());
    EXPECT_EQ(indexArg(log.events[0], "index"), 1);
    EXPECT_EQ(xs(), (std::vector<int>{1, 3}));
    // The logged arguments hold the last reference, so the weak pointer cannot expire until they
    // are dropped.
    log.events.clear();
    EXPECT_TRUE(removed.expired()); // the list keeps no reference afterwards

    list.remove(child(9)); // absent: nothing
    EXPECT_TRUE(log.events.empty());
    list.remove(c);
    EXPECT_EQ(xs(), (std::vector<int>{1}));
    // After the first removal the list was 1, 3, which puts c at index 1.
    EXPECT_EQ(indexArg(log.events.back(), "index"), 1);
}

TEST_F(CVCollectionTest, ExchangeAndReset)
{
    list.reset({child(1), child(2), child(3)});
    list.exchange(0, 2);
    EXPECT_EQ(xs(), (std::vector<int>{3, 2, 1}));
    list.exchange(1, 1); // with itself: still fires
    // The reset that filled the list is the first of the three.
    ASSERT_EQ(log.events.size(), 3u);
    EXPECT_EQ(log.events[0].name, "reset");
    EXPECT_TRUE(log.events[0].args.empty());
    EXPECT_EQ(log.events[1].name, "exchange");
    EXPECT_EQ(indexArg(log.events[1], "index1"), 0);
    EXPECT_EQ(indexArg(log.events[1], "index2"), 2);
    EXPECT_EQ(indexArg(log.events[2], "index1"), 1);

    list.reset({});
    EXPECT_EQ(list.length(), 0);
    EXPECT_EQ(log.events.back().name, "reset");
}

TEST_F(CVCollectionTest, PositionsOutOfRangeAreIgnored)
{
    list.reset({child(1)});
    log.events.clear();
    // The list holds one item: 5 and -1 are no places to insert, 1 is one past the end for a
    // removal, and an exchange needs both of its positions to exist.
    list.add(child(2), 5);
    list.add(child(2), -1);
    list.removeAt(1);
    list.removeAt(-1);
    list.exchange(0, 1);
    EXPECT_EQ(list.at(1), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);
    EXPECT_EQ(xs(), (std::vector<int>{1}));
    EXPECT_TRUE(log.events.empty());
}

TEST_F(CVCollectionTest, SerializeLeavesOutItemsWithoutValue)
{
    // The null pointer is dropped while false stays, so the check is for a missing value, not for
    // a false one. 1.5 is exact in binary and prints without rounding digits.
    list.reset({__CVValue__(1.5f), __CVValue__("t"), std::shared_ptr<CVVariant>(), __CVValue__(false),
                __CVValue__(-2), __CVValue__(3u), child(7)});
    EXPECT_EQ(Json::FastWriter().write(list.serializeToJson()),
              "{\"items\":[1.5,\"t\",false,-2,3,{\"name\":\"child\",\"x\":7}]}\n");
    list.reset({});
    EXPECT_EQ(Json::FastWriter().write(list.serializeToJson()), "{\"items\":[]}\n");
}

TEST_F(CVCollectionTest, ReadingAppendsAndSkipsNullFactoryResults)
{
    ChildFactory factory;
    // An item already in the list shows that reading appends and does not replace.
    list.add(child(1));
    log.events.clear();
    Json::Value json;
    Json::Reader().parse(R"({"items": [{"x": 5}, {"skip": true}, {"x": 6}]})", json);

    list.deserializeJson(json); // no factory: nothing is added
    EXPECT_EQ(list.length(), 1);

    list.setItemFactory(&factory);
    list.deserializeJson(json);
    EXPECT_EQ(xs(), (std::vector<int>{1, 5, 6}));
    ASSERT_EQ(log.events.size(), 2u);
    // The skipped element uses up no index: the two new items follow the old one at 1 and 2.
    EXPECT_EQ(indexArg(log.events[0], "index"), 1);
    EXPECT_EQ(indexArg(log.events[1], "index"), 2);

    list.deserializeJson(Json::Value()); // null and a missing "items" add nothing
    list.deserializeJson(Json::Value(Json::objectValue));
    EXPECT_EQ(list.length(), 3);
}

TEST_F(CVCollectionTest, StoredAsAPropertyOfAModel)
{
    struct Owner : CVModel
    {
        ChildFactory factory;
        CVPropertyMap defaults() override { return {{"blocks", __CVValue__<CVCollection>()}}; }
        std::string description() override { return "Owner"; }
        Json::Value serializeToJson() const override { return serializeJsonProperties({"blocks"}); }
        void deserializeJson(const Json::Value& json) override
        {
            // The second cast is valid because defaults() stores a CVCollection under this name.
            auto* blocks = static_cast<CVCollection*>(static_cast<CVModel*>(*get("blocks")));
            // Must come before the base call, since a list without a factory adds nothing from
            // JSON.
            blocks->setItemFactory(&factory);
            CVModel::deserializeJson(json);
            blocks->setItemFactory(nullptr);
        }
    } owner, copy;
    owner.init();
    copy.init();
    Json::Value json;
    Json::Reader().parse(R"({"blocks": {"items": [{"x": 1, "name": "a"}, {"x": 2, "name": "b"}]}})", json);
    owner.deserializeJson(json);
    // Writing the parsed input once more removes its spacing and sorts its members, so that it can
    // be compared with the output as text.
    const std::string text = Json::FastWriter().write(json);
    EXPECT_EQ(Json::FastWriter().write(owner.serializeToJson()), text);
    copy.deserializeJson(owner.serializeToJson());
    EXPECT_EQ(Json::FastWriter().write(copy.serializeToJson()), text);
    // The property is still the collection from defaults(), filled in place.
    EXPECT_EQ(owner.get("blocks")->description(), "CVCollection");
}
