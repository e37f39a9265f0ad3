/*
 * Reads panel templates from JSON text into panel models, checks the controls and looks they hold,
 * and writes them out again. For pedals, a control's block list is an array in JSON but text
 * joined by commas in the model; amplifier controls take plain text only. The tests also fix what
 * a refused read leaves untouched and what a missing member resets.
 */
#include "ChainTestSupport.h"

#include "LogCapture.h"
#include "custom/ControlModel.h"
#include "custom/DistPanelModel.h"
#include "custom/PanelModel.h"
#include "model/CVValue.h"

#include <gtest/gtest.h>

using namespace vexa::test;

namespace
{
// init comes before the read. The result of the read is not checked here; a test that expects a
// refusal reads again on the returned panel and asks lastReadRefused.
template <class Panel> std::unique_ptr<Panel> panelOf(const std::string& text)
{
    auto panel = std::make_unique<Panel>();
    panel->init();
    panel->deserializeJson(parseJson(text));
    return panel;
}

CVCollection& controls(CVModel& panel)
{
    // The member holds a general model pointer that is cast down without a check, so this is only
    // for panels whose "elements" is a collection.
    return *static_cast<CVCollection*>(static_cast<CVModel*>(*panel["elements"]));
}

// `i` must be below the collection's length, which is why the tests mostly assert the length
// first.
CVModel& control(CVModel& panel, int i)
{
    return *static_cast<CVModel*>(*controls(panel).at(i));
}
} // namespace

TEST(PanelModel, PedalBlockListsAreArraysInJsonAndJoinedText)
{
    // The three controls cover the accepted forms: a list of names, an empty list and a plain
    // text.
    auto panel = panelOf<DistPanelModel>(R"({"elements": {"items": [
        {"paramID": "1", "indexID": ["vexa.predistortion", "vexa.postdistortion"]},
        {"paramID": "2", "indexID": []},
        {"paramID": "3", "indexID": "vexa.power"}]}})");
    ASSERT_EQ(controls(*panel).length(), 3);
    EXPECT_EQ(control(*panel, 0).getStr("indexID"), "vexa.predistortion,vexa.postdistortion");
    EXPECT_EQ(control(*panel, 1).getStr("indexID"), "");
    EXPECT_EQ(control(*panel, 2).getStr("indexID"), "vexa.power") << "a plain text is taken too";

    const Json::Value json = panel->serializeToJson();
    const Json::Value& items = json["elements"]["items"];
    EXPECT_EQ(items[0]["indexID"], parseJson(R"(["vexa.predistortion", "vexa.postdistortion"])"));
    EXPECT_EQ(items[1]["indexID"], Json::Value(Json::arrayValue));
    // The plain text does not come back as it was given: writing always makes a list, here with
    // one entry.
    EXPECT_EQ(items[2]["indexID"], parseJson(R"(["vexa.power"])"));
    EXPECT_EQ(json["showsKnobs"], Json::Value(0));

    // After one write the form is settled: reading it and writing again gives equal JSON.
    auto copy = panelOf<DistPanelModel>(json.toStyledString());
    EXPECT_EQ(copy->serializeToJson(), json);
    // The text is split as in DistortionModel::splitOfString: the empty piece in the middle stays,
    // the one after the last comma goes.
    control(*copy, 0).set("indexID", __CVValue__(std::string("a,,b,")));
    EXPECT_EQ(copy->serializeToJson()["elements"]["items"][0]["indexID"], parseJson(R"(["a", "", "b"])"));
}

TEST(PanelModel, TemplatesThatCannotBeReadAreRefused)
{
    auto panel = panelOf<DistPanelModel>(
        R"({"Box": "steel", "elements": {"items": [{"paramID": "0", "indexID": ["vexa.power"]}]}})");
    // One entry that is not text spoils the whole list, even beside a good one as in ["a", ["b"]].
    for (const char* bad : {"[1]", R"(["a", ["b"]])", R"([{"a": 1}])", "[null]", "[true]"})
    {
        // Discards the lines logged so far, so that the "indexID" line found below belongs to this
        // read.
        LogCapture::instance().take();
        panel->deserializeJson(
            parseJson(std::string(R"({"Box": "wood", "elements": {"items": [{"indexID": )") + bad + "}]}}"));
        EXPECT_TRUE(panel->lastReadRefused()) << bad;
        EXPECT_TRUE(hasLine(LogCapture::instance().take(), "indexID")) << bad;
        // The refused template carried "wood" in a valid member, so nothing of it may be applied
        // before all of it has been accepted.
        EXPECT_EQ(panel->getStr("Box"), "steel") << "the panel is kept";
        ASSERT_EQ(controls(*panel).length(), 1);
        EXPECT_EQ(control(*panel, 0).getStr("indexID"), "vexa.power");
    }
    for (const char* notAnObject : {"[]", "3", R"("text")"})
    {
        panel->deserializeJson(parseJson(notAnObject));
        EXPECT_TRUE(panel->lastReadRefused()) << notAnObject;
        EXPECT_EQ(controls(*panel).length(), 1) << notAnObject;
        // Holds one empty control, so the length check below can tell a kept panel from a cleared
        // one.
        auto amp = panelOf<PanelModel>(R"({"brand": "b", "elements": {"items": [{}]}})");
        amp->deserializeJson(parseJson(notAnObject));
        EXPECT_TRUE(amp->lastReadRefused()) << notAnObject;
        EXPECT_EQ(amp->getStr("brand"), "b");
        EXPECT_EQ(controls(*amp).length(), 1);
    }
    // A good read after the refusals clears the flag and takes effect, so a refusal does not block
    // the panel.
    panel->deserializeJson(parseJson(R"({"Box": "wood"})"));
    EXPECT_FALSE(panel->lastReadRefused());
    EXPECT_EQ(panel->getStr("Box"), "wood");
}

TEST(PanelModel, NumbersReadAsTextAndMissingMembers)
{
    auto panel = panelOf<PanelModel>(R"({"brand": "script", "elements": {"items": [
        {"paramID": 3, "indexID": "vexa.preamp"}, {"paramID": 3.5, "indexID": ["x"]}]}})");
    EXPECT_EQ(control(*panel, 0).getStr("paramID"), "3");
    // A fraction is written with six decimals, as std::to_string does, while the whole number 3
    // stays "3".
    EXPECT_EQ(control(*panel, 1).getStr("paramID"), "3.500000");
    EXPECT_EQ(control(*panel, 1).getStr("indexID"), "") << "an amplifier control takes no list";
    EXPECT_EQ(control(*panel, 0).description(), "ControlModel");

    // The look members and the controls differ here: a missing text keeps its old value, but
    // missing "elements" empties the collection.
    panel->deserializeJson(parseJson(R"({"panel": "black"})"));
    EXPECT_EQ(controls(*panel).length(), 0) << "no elements, no controls";
    EXPECT_EQ(panel->getStr("brand"), "script") << "a missing look keeps its value";
    EXPECT_EQ(panel->getStr("panel"), "black");
    panel->deserializeJson(parseJson(R"({"elements": {"other": 1}})"));
    EXPECT_EQ(controls(*panel).length(), 0);

    auto pedal = panelOf<DistPanelModel>(R"({"showsKnobs": 1})");
    EXPECT_EQ(pedal->getInt("showsKnobs"), 1);
    // The flag was 1 and is set back by a template that does not name it, unlike the texts, which
    // keep their value.
    pedal->deserializeJson(parseJson(R"({"Box": "x"})"));
    EXPECT_EQ(pedal->getInt("showsKnobs"), 0) << "a missing showsKnobs reads 0";
}

TEST(PanelModel, ControlsKeepTheirPositionsAndOwnedExtrasStayOut)
{
    std::string items;
    // Twelve controls go past the single digits: in text order "10" would come before "2" and the
    // positions below would no longer match.
    for (int i = 0; i < 12; ++i)
        items += std::string(i ? "," : "") + R"({"type": "knob", "paramID": ")" + std::to_string(i) +
                 R"(", "indexID": "vexa.preamp", "res": "r", "position": "p)" + std::to_string(i) + "\"}";
    auto panel = panelOf<PanelModel>(R"({"templateId": "t1", "elements": {"items": [)" + items + "]}}");
    panel->set("iconImage", __CVValue__(std::string("data:image/png;base64,AA")));
    const Json::Value json = panel->serializeToJson();
    EXPECT_FALSE(json.isMember("iconImage"));
    // The count fixes the set of written members, so a newly added one fails here until the number
    // is changed.
    EXPECT_EQ(json.getMemberNames().size(), 8u);
    auto copy = panelOf<PanelModel>(json.toStyledString());
    // The picture is not in the JSON, so reading must leave this value alone rather than clear it
    // as a missing member.
    copy->set("iconImage", __CVValue__(std::string("kept")));
    copy->deserializeJson(json);
    EXPECT_EQ(copy->getStr("iconImage"), "kept");
    ASSERT_EQ(controls(*copy).length(), 12);
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(control(*copy, i).getStr("paramID"), std::to_string(i));
        EXPECT_EQ(control(*copy, i).getStr("position"), "p" + std::to_string(i));
    }
    // Equal although the two panels hold different icon pictures, since these are never written.
    EXPECT_EQ(copy->serializeToJson(), json);
    EXPECT_EQ(copy->description(), "PanelModel");
}
